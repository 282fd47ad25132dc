/*
 * Provides a C services table whose entries forward to the RecordingHost registered in g_current.
 * A RecordingServices object registers its host when built and clears it when destroyed, so the
 * table's entries may be called only during its life. Variadic entries first look for a text field
 * in the format and read an argument only if there is one.
 */
#include "plugin/testing/services_table.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

namespace kx::nd::testing {
namespace {

// The table's functions have no context argument, so the current host has to be held here; this is
// why only one RecordingServices can exist at a time.
RecordingHost* g_current = nullptr;

// The plug-in's formats have at most one text field.
bool has_field(const char* format) {
  return std::strstr(format, "%s") != nullptr || std::strstr(format, "%-36s") != nullptr;
}

void forward_print(const char* format, ...) {
  // Reading an argument that was not passed is undefined, so a format without a field must leave
  // before va_arg.
  if (!has_field(format)) return g_current->print(format);
  va_list values;
  va_start(values, format);
  const char* value = va_arg(values, const char*);
  va_end(values);
  g_current->print(format, value);
}

void forward_set_colour(unsigned char attribute) { g_current->set_colour(attribute); }

int forward_find_first(const char* path, unsigned attribute, unsigned char* find_record) {
  pex::FindRecord record{};
  const int result = g_current->find_first(path, attribute, record);
  // The copy happens only on success, so the caller's bytes stay untouched when nothing is found.
  if (result == 0) std::copy(record.begin(), record.end(), find_record);
  return result;
}

void forward_read_ini_value(const char* path, const char* key, char* destination, int limit) {
  // As a host does: the value the seam would hand back, then the NUL.
  const std::string value = g_current->read_ini_value(path, key, limit);
  // The recorder has already cut the value to limit, so destination needs room for limit + 1
  // bytes: 13 for a limit of 12.
  std::memcpy(destination, value.data(), value.size());
  destination[value.size()] = '\0';
}

void forward_log(int level, const char* format, ...) {
  if (!has_field(format)) return g_current->log(level, format);
  va_list values;
  va_start(values, format);
  const char* value = va_arg(values, const char*);
  va_end(values);
  g_current->log(level, format, value);
}

int forward_show_file(const char* name, uint32_t flags) {
  return g_current->show_file(name, flags);
}

unsigned char forward_ask_yes_no(unsigned char default_answer) {
  return g_current->ask_yes_no(default_answer);
}

void forward_exit() { g_current->exit(); }

// The entries are matched by position, so their order has to follow the members of PexServices.
constexpr PexServices kTable = {
    forward_print, forward_set_colour, forward_find_first, forward_read_ini_value,
    forward_log,   forward_show_file,  forward_ask_yes_no, forward_exit,
};

}  // namespace

RecordingServices::RecordingServices(RecordingHost& host) : host_(host) {
  // Throwing here leaves g_current alone, and as a failed constructor runs no destructor, the
  // first object stays registered.
  if (g_current != nullptr) throw std::logic_error("one recording services table at a time");
  g_current = &host;
}

RecordingServices::~RecordingServices() { g_current = nullptr; }

const PexServices& RecordingServices::table() { return kTable; }

PexHost RecordingServices::pex_host() const {
  // The record points into the recording host's own bytes, so it must not outlive that host, and
  // later changes to them show through it.
  return {PEX_ABI_VERSION, &kTable, host_.config_bytes.data(), host_.user_bytes.data()};
}

}  // namespace kx::nd::testing
