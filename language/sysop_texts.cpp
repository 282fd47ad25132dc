/*
 * Looks up the sysop's texts through gettext in one text domain and builds failures in a log form
 * and a terminal form. The locale and the catalogue folder are process-wide state, so they are set
 * once, before the first lookup.
 */
#include "language/sysop_texts.h"

#include <libintl.h>
#include <sys/stat.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "common/system_messages.h"
#include "language/catalogue_folders.h"
#include "language/language.h"

namespace kx::language {

namespace {

const std::string& domain() {
  static const std::string name(kTextDomain);
  return name;
}

}  // namespace

void take_sysop_language_from_locale() {
  // Only what the messages need: numbers, times and the rest keep the C
  // locale, so that nothing the programs write for callers, bulletins or
  // logs changes with it.
  std::setlocale(LC_MESSAGES, "");
  // gettext converts translations to the character set of this category.
  std::setlocale(LC_CTYPE, "");
  // The first folder that exists wins. If none does, the domain stays unbound and gettext looks in
  // its default place.
  for (const std::string& folder : program_catalogue_folders()) {
    struct stat info;
    if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      bindtextdomain(domain().c_str(), folder.c_str());
      return;
    }
  }
}

std::string sysop_text(std::string_view text) {
  // A string_view need not end in a zero byte, which gettext needs. Without a translation dgettext
  // returns this very pointer, so the result is copied before original goes.
  const std::string original(text);
  return dgettext(domain().c_str(), original.c_str());
}

std::string sysop_text_n(std::string_view singular, std::string_view plural, unsigned long n) {
  const std::string one(singular);
  const std::string more(plural);
  return dngettext(domain().c_str(), one.c_str(), more.c_str(), n);
}

Failure sysop_failure(std::string_view text, std::initializer_list<SysopValue> values) {
  std::vector<std::string_view> logged, shown;
  for (const SysopValue& value : values) {
    logged.push_back(value.message());
    shown.push_back(value.shown());
  }
  // The lookup comes before the filling, because the catalogue knows the text only with its "%s"
  // in place.
  Failure failure{filled(text, logged), filled(sysop_text(text), shown)};
  if (failure.translated == failure.message) failure.translated.clear();
  return failure;
}

Failure system_failure(int error) { return {english_strerror(error), std::strerror(error)}; }

}  // namespace kx::language
