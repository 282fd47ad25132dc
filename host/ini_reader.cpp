/*
 * Looks up a single key in an INI file found by its DOS path, and copies values into C buffers of
 * a fixed size. The parser calls back for each entry, and the callback keeps the match in a
 * Search.
 */
#include "host/ini_reader.h"

#include <ini.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/dos_name.h"

namespace kx::host {

namespace {

struct Search {
  std::string key;
  std::optional<std::string> value;
};

extern "C" int take_first_match(void* user, const char* section, const char* name,
                                const char* value) {
  auto* search = static_cast<Search*>(user);
  // Only entries above the first section header count, and the first match stays when the key
  // comes twice.
  if (!search->value && section != nullptr && section[0] == '\0' && name != nullptr &&
      strcasecmp(name, search->key.c_str()) == 0) {
    search->value = value != nullptr ? value : "";
  }
  // The parser takes 0 for an error, so entries that do not match return 1 as well.
  return 1;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::optional<std::string> read_ini_key(std::string_view path, std::string_view key) {
  if (key.empty() || key.find('\0') != std::string_view::npos) return std::nullopt;
  auto found = find_dos_path(path, DosMatch::RegularFile);
  if (!found) return std::nullopt;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(found->path.c_str(), "r"));
  if (!file) return std::nullopt;
  Search search{std::string(key), std::nullopt};
  // Lines the parser cannot read are skipped; the rest still counts.
  ini_parse_file(file.get(), take_first_match, &search);
  return search.value;
}

// The destination needs limit + 1 bytes: with limit 3, "abcdef" becomes "abc" and a NUL in the
// fourth byte.
void copy_bounded(std::string_view value, char* destination, int limit) {
  if (destination == nullptr || limit < 0) return;
  const std::size_t length = std::min(value.size(), static_cast<std::size_t>(limit));
  std::memcpy(destination, value.data(), length);
  destination[length] = '\0';
}

}  // namespace kx::host
