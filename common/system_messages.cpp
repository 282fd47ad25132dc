#include "common/system_messages.h"

#include <string.h>

namespace kx {

namespace {

// Made once and kept for the process: the system's messages as the code
// that gives them writes them.
locale_t c_locale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return locale;
}

}  // namespace

std::string english_strerror(int error) {
  const locale_t locale = c_locale();
  return locale != locale_t{} ? strerror_l(error, locale) : strerror(error);
}

EnglishSystemMessages::EnglishSystemMessages()
    : previous_(c_locale() != locale_t{} ? uselocale(c_locale()) : locale_t{}) {}

EnglishSystemMessages::~EnglishSystemMessages() {
  if (previous_ != locale_t{}) uselocale(previous_);
}

}  // namespace kx
