// The system's own reasons (strerror's, dlerror's) in English whatever the
// locale: the form a log keeps, for the sysop searches it in one language.
// A terminal gets strerror's, in the locale's language.
#pragma once

#include <locale.h>

#include <string>

namespace kx {

std::string english_strerror(int error);

// While it lives, the system's messages on this thread (dlerror's among
// them) are English.
class EnglishSystemMessages {
 public:
  EnglishSystemMessages();
  ~EnglishSystemMessages();
  EnglishSystemMessages(const EnglishSystemMessages&) = delete;
  EnglishSystemMessages& operator=(const EnglishSystemMessages&) = delete;

 private:
  locale_t previous_;
};

}  // namespace kx
