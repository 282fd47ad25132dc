/*
 * Gets from a language's name to its texts, and puts values into those texts. language_code brings
 * a setting to the form in which the catalogues' folders are named; load_language tries that name
 * and then the bare language in each folder, and settles for German when nothing can be read.
 * with_number and filled replace the fields themselves, so no text is used as a printf format.
 */
#include "language/language.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "common/descriptor.h"
#include "common/system_messages.h"

namespace kx::language {

namespace {

// Plain ASCII, whatever the locale of the process.
bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The bytes of a catalogue file; the error number when it cannot be read
// (a folder or a device of that name is no catalogue, and never waited for).
Result<std::string> read_catalogue_file(const std::string& path, int& error) {
  Descriptor file = open_without_blocking(path, O_RDONLY, error);
  if (!file.valid()) return Failure{english_strerror(error)};
  struct stat info;
  if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    // Set by hand because fstat may have succeeded; load_language would pass over ENOENT in
    // silence but reports this.
    error = EINVAL;
    return Failure{"is no regular file"};
  }
  std::string bytes;
  error = read_pieces(file.get(), [&bytes](std::string_view piece) {
    bytes.append(piece);
    // Asks to stop once the limit is passed. The bytes kept are then more than kMaxSize, which
    // Catalogue::parse refuses.
    return bytes.size() <= Catalogue::kMaxSize;
  });
  if (error != 0) return Failure{english_strerror(error)};
  return bytes;
}

}  // namespace

std::optional<std::string> language_code(std::string_view text) {
  // A codeset or modifier behind the name ("en_US.UTF-8") names no other
  // catalogue.
  text = text.substr(0, text.find_first_of(".@"));
  std::size_t at = 0;
  std::string code;
  while (at < text.size() && letter(text[at])) code += lower(text[at++]);
  if (code.size() < 2 || code.size() > 3) return std::nullopt;
  if (at == text.size()) return code;
  if (text[at] != '_' && text[at] != '-') return std::nullopt;
  std::string territory;
  for (++at; at < text.size() && letter(text[at]); ++at) territory += upper(text[at]);
  if (at != text.size() || territory.size() != 2) return std::nullopt;
  // Made of letters and one '_' alone, so it holds no '/' and fits as one folder name in
  // load_language's path.
  return code + "_" + territory;
}

LanguageChoice load_language(std::string_view code, const std::vector<std::string>& folders) {
  std::vector<std::string> names = {std::string(code)};
  if (const std::size_t territory = code.find('_'); territory != std::string_view::npos) {
    names.emplace_back(code.substr(0, territory));
  }
  // The last name is the bare language, so "de_AT" counts as German too and needs no catalogue.
  const bool german = names.back() == kGerman;
  std::string first_problem;
  // Names go before folders: "pt_BR" in the last folder wins over "pt" in the first.
  for (const std::string& name : names) {
    for (const std::string& folder : folders) {
      const std::string path =
          folder + "/" + name + "/LC_MESSAGES/" + std::string(kTextDomain) + ".mo";
      int error = 0;
      auto bytes = read_catalogue_file(path, error);
      if (!bytes) {
        // A folder without the language is no problem: the next may have it.
        if (first_problem.empty() && error != ENOENT && error != ENOTDIR) {
          first_problem = path + ": " + bytes.error();
        }
        continue;
      }
      auto catalogue = Catalogue::parse(bytes.value());
      if (!catalogue) {
        if (first_problem.empty()) first_problem = path + " " + catalogue.error();
        continue;
      }
      // The language bears the name that was found: "pt_BR" served by the catalogue of "pt" has
      // the code "pt".
      return {Language(name, std::move(catalogue.value())), ""};
    }
  }
  if (german) return {};
  std::string problem = "no texts for language " + std::string(code);
  if (!first_problem.empty()) problem += " (" + first_problem + ")";
  return {{}, problem + "; German is shown"};
}

std::string with_number(std::string_view text, unsigned long n) {
  const std::size_t at = text.find("%zu");
  if (at == std::string_view::npos) return std::string(text);
  return std::string(text.substr(0, at)) + std::to_string(n) + std::string(text.substr(at + 3));
}

std::string filled(std::string_view text, std::span<const std::string_view> values) {
  std::string out;
  auto value = values.begin();
  std::size_t from = 0;
  // The search goes on in text behind the field, not in out, so a "%s" within a value stays as it
  // is.
  for (std::size_t at; (at = text.find("%s", from)) != std::string_view::npos; from = at + 2) {
    out += text.substr(from, at - from);
    if (value != values.end()) out += *value++;
  }
  return out + std::string(text.substr(from));
}

}  // namespace kx::language
