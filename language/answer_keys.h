// The keys a caller answers with: the language's yes and no (J and N in
// German, Y and N in English), and the other languages' where that is
// safe: J and Y both mean yes wherever neither is the language's no, and N
// means no wherever it is not the language's yes. Letters in either case.
#pragma once

#include "language/language.h"

namespace kx::language {

struct AnswerKeys {
  // As the question shows them: " (J/N) ".
  char yes = 'J';
  char no = 'N';
  // Asks for the whole of a display that left topics out.
  char whole = 'A';

  bool is_yes(char key) const;
  bool is_no(char key) const;
  bool is_whole(char key) const;
};

// The keys of a language's catalogue ("yes key", "no key", "whole key");
// the German ones where a catalogue gives none that can be told apart.
AnswerKeys answer_keys(const Language& language);

}  // namespace kx::language
