/*
 * Implements the test host. Each call made through the Host interface is first stored as a Call
 * and then answered from the public maps and fields, so searches and reads that fail are recorded
 * too. The functions in namespace call build the same records by hand for the expected side of a
 * comparison. The setters write into the raw records that config() and user() expose, and screen()
 * turns the stored prints back into text.
 */
#include "plugin/testing/recording_host.h"

#include <algorithm>
#include <iomanip>

namespace kx::nd::testing {
namespace {

// Shows control characters, quotes, backslashes and bytes from 0x7F up as two hex digits, so a
// form feed reads \x0C in a failed test.
void print_bytes(std::ostream* out, std::string_view text) {
  *out << '"';
  // Must be unsigned: as a signed char, a byte such as 0x81 would turn negative and print as eight
  // hex digits.
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      *out << c;
    } else {
      *out << "\\x" << std::hex << std::uppercase << std::setw(2) << std::setfill('0')
           << static_cast<int>(c) << std::dec;
    }
  }
  *out << '"';
}

}  // namespace

// GoogleTest finds this by its name in the namespace of Call and uses it to print calls that
// differ.
void PrintTo(const Call& recorded, std::ostream* out) {
  *out << recorded.operation << '(';
  print_bytes(out, recorded.text);
  if (recorded.value) {
    *out << ", ";
    print_bytes(out, *recorded.value);
  }
  *out << ", " << recorded.number << ')';
}

namespace call {
// No value and an empty value are different calls: nullopt here does not equal the empty string
// the overload below may store.
Call print(std::string_view format) { return {"print", std::string(format), std::nullopt, 0}; }
Call print(std::string_view format, std::string_view value) {
  return {"print", std::string(format), std::string(value), 0};
}
Call colour(unsigned char attribute) { return {"set_colour", "", std::nullopt, attribute}; }
Call find_first(std::string_view path) {
  return {"find_first", std::string(path), std::nullopt, 0};
}
Call read_ini(std::string_view path, std::string_view key) {
  // The 12 is the limit the settings reader passes for each key; change both together.
  return {"read_ini_value", std::string(path), std::string(key), 12};
}
Call log(std::string_view format) { return {"log", std::string(format), std::nullopt, 0}; }
Call log(std::string_view format, std::string_view value) {
  return {"log", std::string(format), std::string(value), 0};
}
Call show_file(std::string_view name) { return {"show_file", std::string(name), std::nullopt, 0}; }
Call ask_yes_no() { return {"ask_yes_no", "", std::nullopt, 0}; }
Call exit() { return {"exit", "", std::nullopt, 0}; }
}  // namespace call

pex::FindRecord find_record(std::uint16_t time_word, std::uint16_t date_word) {
  pex::FindRecord record{};
  pex::put(record, pex::field::kFindTime, time_word);
  pex::put(record, pex::field::kFindDate, date_word);
  return record;
}

// Replaces at most one field and does not scan the inserted value, so a "%s" inside it stays as
// text. A value of 16 characters in "%-36s" gets 20 blanks; one longer than 36 is kept whole.
std::string expand(std::string_view format, std::string_view value) {
  std::string text(format);
  if (auto at = text.find("%-36s"); at != std::string::npos) {
    std::string padded(value);
    if (padded.size() < 36) padded.append(36 - padded.size(), ' ');
    text.replace(at, 5, padded);
  } else if (at = text.find("%s"); at != std::string::npos) {
    text.replace(at, 2, value);
  }
  return text;
}

RecordingHost::RecordingHost() = default;

void RecordingHost::record(Call call) {
  // exit() records itself before it sets exited_, so the first exit is not counted here, but a
  // second one would be.
  if (exited_) ++calls_after_exit_;
  calls_.push_back(std::move(call));
}

void RecordingHost::print(std::string_view format) { record(call::print(format)); }

void RecordingHost::print(std::string_view format, std::string_view value) {
  record(call::print(format, value));
}

void RecordingHost::set_colour(unsigned char attribute) { record(call::colour(attribute)); }

int RecordingHost::find_first(std::string_view path, unsigned attribute, pex::FindRecord& found) {
  // Stores the attribute really passed instead of using call::find_first, which assumes 0;
  // otherwise a wrong one would go unnoticed.
  record({"find_first", std::string(path), std::nullopt, static_cast<long>(attribute)});
  const auto file = files.find(std::string(path));
  // On failure the caller's record is left untouched.
  if (file == files.end()) return 18;  // DOS: no more files
  found = file->second;
  return 0;
}

std::string RecordingHost::read_ini_value(std::string_view path, std::string_view key, int limit) {
  record({"read_ini_value", std::string(path), std::string(key), limit});
  const auto found = ini_values.find({std::string(path), std::string(key)});
  if (found == ini_values.end()) return "";
  // A negative limit turned into size_t would be huge and return the whole value; max makes it an
  // empty one.
  return found->second.substr(0, static_cast<std::size_t>(std::max(limit, 0)));
}

void RecordingHost::log(int level, std::string_view format) {
  record({"log", std::string(format), std::nullopt, level});
}

void RecordingHost::log(int level, std::string_view format, std::string_view value) {
  record({"log", std::string(format), std::string(value), level});
}

int RecordingHost::show_file(std::string_view name, std::uint32_t flags) {
  record({"show_file", std::string(name), std::nullopt, static_cast<long>(flags)});
  return show_file_result;
}

// The prepared answer is returned whatever the default is; the default is only recorded.
unsigned char RecordingHost::ask_yes_no(unsigned char default_answer) {
  record({"ask_yes_no", "", std::nullopt, default_answer});
  return answer;
}

void RecordingHost::exit() {
  record(call::exit());
  exited_ = true;
}

void RecordingHost::set_textfile_dir(std::string_view dir) {
  pex::put(config_bytes, pex::field::kTextfileDir, dir);
}

void RecordingHost::set_system_dir(std::string_view dir) {
  pex::put(config_bytes, pex::field::kSystemDir, dir);
}

void RecordingHost::set_user_name(std::string_view name) {
  pex::put(user_bytes, pex::field::kUserName, name);
}

void RecordingHost::set_user_language(std::string_view code) {
  pex::put(user_bytes, pex::field::kUserLanguage, code);
}

void RecordingHost::set_call_count(std::uint32_t count) {
  pex::put(user_bytes, pex::field::kCallCount, count);
}

void RecordingHost::set_last_login(pex::HostDate date, pex::HostTime time) {
  pex::put(user_bytes, pex::field::kLastLoginDate, date);
  pex::put(user_bytes, pex::field::kLastLoginTime, time);
}

std::string RecordingHost::screen() const {
  std::string text;
  for (const Call& recorded : calls_) {
    // Colour changes are skipped, but colour bytes within a format stay in the text. A print
    // without a value is expanded with an empty one.
    if (recorded.operation == "print") text += expand(recorded.text, recorded.value.value_or(""));
  }
  return text;
}

}  // namespace kx::nd::testing
