#include "language/answer_keys.h"

namespace kx::language {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// One printable key, or nothing.
char single_key(std::string_view text) {
  if (text.size() != 1) return 0;
  const auto byte = static_cast<unsigned char>(text.front());
  if (byte <= 0x20 || byte == 0x7F) return 0;
  return upper(text.front());
}

}  // namespace

bool AnswerKeys::is_yes(char key) const {
  key = upper(key);
  return key == yes || ((key == 'J' || key == 'Y') && key != no);
}

bool AnswerKeys::is_no(char key) const {
  key = upper(key);
  return key == no || (key == 'N' && key != yes);
}

bool AnswerKeys::is_whole(char key) const { return upper(key) == whole; }

AnswerKeys answer_keys(const Language& language) {
  AnswerKeys keys;
  // TRANSLATORS: the key that answers yes, shown in "(J/N)"; one letter.
  const char yes = single_key(language.tr_in("yes key", "J"));
  // TRANSLATORS: the key that answers no, shown in "(J/N)"; one letter.
  const char no = single_key(language.tr_in("no key", "N"));
  // TRANSLATORS: the key that shows every topic of a bulletin that left
  // some out, as the line above its first topic names it ("[A]").
  const char whole = single_key(language.tr_in("whole key", "A"));
  // Keys that cannot be told apart would answer a question both ways.
  if (yes != 0 && no != 0 && yes != no) {
    keys.yes = yes;
    keys.no = no;
  }
  if (whole != 0 && whole != keys.yes && whole != keys.no && whole != '=') keys.whole = whole;
  return keys;
}

}  // namespace kx::language
