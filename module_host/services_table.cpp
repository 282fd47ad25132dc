/*
 * Connects a C table of plain functions to a HostSession. The entries get no context, so they all
 * read one file-wide pointer, which ActiveSession sets for its lifetime and then puts back. An
 * entry deals with a missing session, and with null texts where it takes them, before it passes
 * bounded texts on. The pointer is not per thread, so activation and calls must share one thread.
 */
#include "module_host/services_table.h"

#include <cstdarg>
#include <string>

#include "module_host/ini_reader.h"
#include "module_host/text_format.h"

namespace kx::host {

namespace {

// Not owned: the session must outlive the ActiveSession that points here.
HostSession* g_active = nullptr;

// Longest path, INI key and display-file name read from a module.
constexpr std::size_t kMaxPathLength = 4096;

std::string format_values(const char* format, va_list values, ValueControls controls) {
  return format_host_text(
      bounded_text(format, kMaxFormatLength), [&values]() { return va_arg(values, const char*); },
      controls);
}

void service_print(const char* format, ...) {
  if (g_active == nullptr || format == nullptr) return;
  va_list values;
  va_start(values, format);
  std::string text = format_values(format, values, ValueControls::Replaced);
  va_end(values);
  g_active->print(text);
}

void service_set_colour(unsigned char attribute) {
  if (g_active != nullptr) g_active->set_colour(attribute);
}

int service_find_first(const char* path, unsigned /*attribute*/, unsigned char* find_record) {
  // The find record is left untouched on this path.
  if (g_active == nullptr || path == nullptr) return kNoMatch;
  return g_active->find_first(bounded_text(path, kMaxPathLength), find_record);
}

void service_read_ini_value(const char* path, const char* key, char* destination, int limit) {
  if (g_active == nullptr || path == nullptr || key == nullptr) {
    // Writes an empty text, so that a module which ignores the failure does not read an unset
    // buffer.
    copy_bounded("", destination, limit);
    return;
  }
  g_active->read_ini_value(bounded_text(path, kMaxPathLength), bounded_text(key, kMaxPathLength),
                           destination, limit);
}

void service_log(int level, const char* format, ...) {
  if (g_active == nullptr || format == nullptr) return;
  va_list values;
  va_start(values, format);
  std::string text = format_values(format, values, ValueControls::Kept);
  va_end(values);
  g_active->log(level, text);
}

int service_show_file(const char* name, std::uint32_t /*flags*/) {
  if (g_active == nullptr || name == nullptr) return kNotShown;
  return g_active->show_file(bounded_text(name, kMaxPathLength));
}

unsigned char service_ask_yes_no(unsigned char default_answer) {
  // With nobody to ask, the default is the answer; any nonzero value is reported as 1.
  if (g_active == nullptr) return default_answer != 0 ? 1 : 0;
  return g_active->ask_yes_no(default_answer != 0) ? 1 : 0;
}

void service_exit() {
  if (g_active != nullptr) g_active->exit();
}

// Filled by position, so the order must follow the members of PexServices.
constexpr PexServices kServices = {
    service_print, service_set_colour, service_find_first, service_read_ini_value,
    service_log,   service_show_file,  service_ask_yes_no, service_exit,
};

}  // namespace

const PexServices& host_services() { return kServices; }

// Remembering the previous session lets activations nest, provided they end in reverse order.
ActiveSession::ActiveSession(HostSession& session) : previous_(g_active) { g_active = &session; }

ActiveSession::~ActiveSession() { g_active = previous_; }

}  // namespace kx::host
