/*
 * Turns the login record's text into entries and back, and looks up or changes one caller's entry
 * in memory. Parsing enters each good line through set_login, so a repeated name updates its first
 * entry instead of adding a second.
 */
#include "door/login_record.h"

#include "common/ascii_case.h"
#include "common/text_lines.h"

namespace kx::door {

namespace {

// "2024-03-01 12:00:00" has 19 characters, so the separating blank is at index 19 and the name
// starts at 20.
constexpr std::size_t kStampLength = 19;

LoginEntry* entry_for(LoginRecord& record, std::string_view name) {
  for (auto& entry : record.entries) {
    if (kx::equal_ignoring_case(entry.name, name)) return &entry;
  }
  return nullptr;
}

}  // namespace

bool is_recordable_name(std::string_view name) {
  if (name.empty() || name.front() == ' ' || name.back() == ' ') return false;
  for (char c : name) {
    // Unsigned, so that a CP437 letter such as 0x81 is not taken as negative and refused as a
    // control byte.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

LoginRecord parse_login_record(std::string_view text) {
  LoginRecord record;
  std::size_t number = 0;
  while (!text.empty()) {
    std::string_view line = cut_line(text).text;
    // Counted before blank lines are skipped, so damaged_lines holds positions in the text.
    ++number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) continue;
    const auto stamp = pex::parse_stamp_text(line.substr(0, kStampLength));
    if (!stamp || line.size() <= kStampLength + 1 || line[kStampLength] != ' ' ||
        !is_recordable_name(line.substr(kStampLength + 1))) {
      record.damaged_lines.push_back(number);
      continue;
    }
    set_login(record, line.substr(kStampLength + 1), *stamp);
  }
  return record;
}

std::string render_login_record(const LoginRecord& record) {
  std::string text;
  for (const auto& entry : record.entries) {
    text += pex::stamp_text(entry.last) + ' ' + entry.name + '\n';
  }
  return text;
}

std::optional<pex::HostStamp> find_login(const LoginRecord& record, std::string_view name) {
  for (const auto& entry : record.entries) {
    if (kx::equal_ignoring_case(entry.name, name)) return entry.last;
  }
  return std::nullopt;
}

void set_login(LoginRecord& record, std::string_view name, const pex::HostStamp& when) {
  if (LoginEntry* entry = entry_for(record, name)) {
    // The latest spelling replaces the old one, while the entry keeps its place.
    entry->name = std::string(name);
    entry->last = when;
  } else {
    record.entries.push_back({std::string(name), when});
  }
}

}  // namespace kx::door
