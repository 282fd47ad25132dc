/*
 * Implements the host's services table with functions that log each call, in order, into one
 * shared state. Tests fill that state with files, ini values and an answer beforehand, hand host()
 * to the plug-in and read the calls afterwards.
 */
#include "fake_services.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <optional>

namespace kx::nd::testing {
namespace {

// Shared by necessity: the table holds plain function pointers, and no service takes a context
// argument.
FakeServices state;

void record(Call c) {
  if (state.exited) ++state.calls_after_exit;
  state.calls.push_back(std::move(c));
}

// The host's formats have at most one text field.
std::optional<std::string> text_field(const char* format, va_list values) {
  // Formats are recorded raw and never expanded, so the width in "%-36s" has no effect. Without a
  // text field the argument list is not read at all, as reading an absent argument would be
  // undefined.
  if (std::strstr(format, "%s") == nullptr && std::strstr(format, "%-36s") == nullptr) {
    return std::nullopt;
  }
  return std::string(va_arg(values, const char*));
}

void fake_print(const char* format, ...) {
  va_list values;
  va_start(values, format);
  auto value = text_field(format, values);
  va_end(values);
  record({"print", format, value, 0});
}

void fake_set_colour(unsigned char attribute) { record(call::colour(attribute)); }

int fake_find_first(const char* path, unsigned attribute, unsigned char* find_record) {
  record({"find_first", path, std::nullopt, static_cast<long>(attribute)});
  // The path must match a key exactly; wildcards are not expanded. On a miss find_record stays as
  // it was, and any non-zero result means no match.
  const auto found = state.files.find(path);
  if (found == state.files.end()) return 18;
  std::copy(found->second.begin(), found->second.end(), find_record);
  return 0;
}

void fake_read_ini_value(const char* path, const char* key, char* destination, int limit) {
  record({"read_ini_value", path, std::string(key), limit});
  const auto found = state.ini_values.find(key);
  // An unknown key leaves destination unchanged, so the caller sees whatever it stored there
  // before.
  if (found == state.ini_values.end()) return;
  // As a host does: up to limit characters, then the NUL.
  const std::size_t n = std::min(found->second.size(), static_cast<std::size_t>(limit));
  std::memcpy(destination, found->second.data(), n);
  destination[n] = '\0';
}

void fake_log(int level, const char* format, ...) {
  va_list values;
  va_start(values, format);
  auto value = text_field(format, values);
  va_end(values);
  record({"log", format, value, level});
}

int fake_show_file(const char* name, uint32_t flags) {
  record({"show_file", name, std::nullopt, static_cast<long>(flags)});
  return 0;
}

unsigned char fake_ask_yes_no(unsigned char default_answer) {
  record({"ask_yes_no", "", std::nullopt, default_answer});
  return state.answer;
}

void fake_exit() {
  // Recorded before the flag is set, so that the first exit does not count as a call after itself.
  record(call::exit());
  state.exited = true;
}

}  // namespace

// Filled by position, so the order must be that of PexServices.
const PexServices FakeServices::table = {
    fake_print, fake_set_colour, fake_find_first, fake_read_ini_value,
    fake_log,   fake_show_file,  fake_ask_yes_no, fake_exit,
};

// Points into this object's own arrays; a copy of the object needs a host record of its own.
PexHost FakeServices::host() { return {PEX_ABI_VERSION, &table, config.data(), user.data()}; }

FakeServices& fake_services() { return state; }

// Assignment keeps the address of state and of its two arrays, but references to recorded calls
// become invalid.
void reset_fake_services() { state = FakeServices(); }

}  // namespace kx::nd::testing
