// The texts for the sysop: a program's console, its messages and its usage
// text. They follow the locale as programs on Linux do (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG), through GNU gettext, in the locale's character set:
// where the locale asks for no language of the catalogues (LANG=C, say),
// each text stays as the code writes it. Callers and bulletins never get
// these; their language is chosen apart (language.h).
#pragma once

#include <string>
#include <string_view>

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

}  // namespace kx::language
