/*
 * Looks up one key in INI text by running the whole text through the inih parser with a callback
 * that keeps the first match. read_ini_key() feeds it a file and find_ini_value() a text in memory
 * through a reader that imitates fgets; both share the Search record and the callback, so the
 * matching rules are the same.
 */
#include "module_host/ini_reader.h"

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

// Returns 1 even after a match, which tells the parser the line was fine; later matches are
// ignored because value is already set. An empty section name means the line stands before any
// section.
extern "C" int take_first_match(void* user, const char* section, const char* name,
                                const char* value) {
  auto* search = static_cast<Search*>(user);
  if (!search->value && section != nullptr && section[0] == '\0' && name != nullptr &&
      strcasecmp(name, search->key.c_str()) == 0) {
    search->value = value != nullptr ? value : "";
  }
  return 1;
}

// Hands the parser one line at a time, as fgets(3) does from a file.
struct TextReader {
  std::string_view rest;
};

// For "ab\ncd" and size 6 the calls give "ab\n", then "cd", then null. A line longer than size - 1
// comes in pieces.
extern "C" char* next_text_line(char* line, int size, void* stream) {
  auto* reader = static_cast<TextReader*>(stream);
  if (reader->rest.empty() || size <= 1) return nullptr;
  const std::size_t limit = static_cast<std::size_t>(size - 1);
  const std::size_t newline = reader->rest.substr(0, limit).find('\n');
  const std::size_t length =
      newline == std::string_view::npos ? std::min(limit, reader->rest.size()) : newline + 1;
  std::memcpy(line, reader->rest.data(), length);
  line[length] = '\0';
  reader->rest.remove_prefix(length);
  return line;
}

// The callback compares C strings, so a key with a NUL inside would match on the part before it.
bool usable_key(std::string_view key) {
  return !key.empty() && key.find('\0') == std::string_view::npos;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::optional<std::string> read_ini_key(std::string_view path, std::string_view key) {
  if (!usable_key(key)) return std::nullopt;
  auto found = find_dos_path(path, DosMatch::RegularFile);
  if (!found) return std::nullopt;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(found->path.c_str(), "r"));
  if (!file) return std::nullopt;
  Search search{std::string(key), std::nullopt};
  // Lines the parser cannot read are skipped; the rest still counts.
  ini_parse_file(file.get(), take_first_match, &search);
  return search.value;
}

std::optional<std::string> find_ini_value(std::string_view text, std::string_view key) {
  if (!usable_key(key)) return std::nullopt;
  Search search{std::string(key), std::nullopt};
  TextReader reader{text};
  ini_parse_stream(next_text_line, &reader, take_first_match, &search);
  return search.value;
}

void copy_bounded(std::string_view value, char* destination, int limit) {
  // A negative limit must be caught before the cast below, which would turn it into a huge size.
  if (destination == nullptr || limit < 0) return;
  const std::size_t length = std::min(value.size(), static_cast<std::size_t>(limit));
  std::memcpy(destination, value.data(), length);
  destination[length] = '\0';
}

}  // namespace kx::host
