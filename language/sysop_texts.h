// The texts for the sysop: a program's console, its messages and its usage
// text. They follow the locale as programs on Linux do (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG), through GNU gettext, in the locale's character set:
// where the locale asks for no language of the catalogues (LANG=C, say),
// each text stays as the code writes it. Callers and bulletins never get
// these; their language is chosen apart (language.h).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "common/result.h"

namespace kx::language {

// Call first thing in main: takes the language and the character set of
// the messages from the environment, and finds the installed catalogues.
void take_sysop_language_from_locale();

// A text for the sysop (ASCII, as the code writes it) in the locale's
// language.
std::string sysop_text(std::string_view text);
// The form of a text for the number n.
std::string sysop_text_n(std::string_view singular, std::string_view plural, unsigned long n);

// Marks a text for the catalogues where it is kept, to be looked up with
// sysop_text where it is shown.
constexpr const char* sysop_text_noop(const char* text) { return text; }

// What fills a field of a sysop_failure: a value that reads the same in
// either form (a path, a number, a name), or a failure with both its forms.
class SysopValue {
 public:
  SysopValue(std::string_view same) : message_(same), shown_(same) {}
  SysopValue(const std::string& same) : SysopValue(std::string_view(same)) {}
  SysopValue(const char* same) : SysopValue(std::string_view(same)) {}
  SysopValue(const Failure& failure) : message_(failure.message), shown_(failure.shown()) {}

  std::string_view message() const { return message_; }
  std::string_view shown() const { return shown_; }

 private:
  std::string_view message_;
  std::string_view shown_;
};

// A message for the sysop that may be read in a log as well as at a
// terminal: text (ASCII, as the code writes it) with each "%s" filled by the
// next of values, as written for the log, which the sysop searches in one
// language whatever the locale, and translated in the locale's language for
// the terminal.
Failure sysop_failure(std::string_view text, std::initializer_list<SysopValue> values = {});

// The system's reason for the error number in both forms: English for the
// log, the locale's for the terminal.
Failure system_failure(int error);

}  // namespace kx::language
