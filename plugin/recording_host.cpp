/*
 * Plays the plug-in's host for tests. The host calls implemented here append a Call to calls_ and
 * then answer from preset members: files, ini_values, answer and show_file_result. A test
 * therefore sets those members and the record bytes first, runs the code, and then compares the
 * calls with ones built by the call helpers or reads the text from screen(). The setters write
 * straight into config_bytes and user_bytes at the PEX_ offsets.
 */
#include "recording_host.h"

#include <algorithm>
#include <iomanip>

namespace kx::nd::testing {
namespace {

// The zero fill clears what a longer earlier text left behind. A text shorter than size is
// followed by zeros; one of size bytes or more fills the field and leaves no NUL, so readers must
// stop at the field's size.
void fill_field(unsigned char* field, std::size_t size, std::string_view text) {
  std::fill_n(field, size, 0);
  std::copy_n(text.begin(), std::min(text.size(), size), field);
}

void print_bytes(std::ostream* out, std::string_view text) {
  *out << '"';
  for (unsigned char c : text) {
    // Quotes and backslashes are escaped too, so the printed text shows exactly where a value
    // ends. Byte 0x0C comes out as \x0C; without the cast to int the stream would write the raw
    // character.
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

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Call's namespace. An
// absent value is left out while an empty one prints as "", which keeps the two apart in a failure
// message.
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
Call print(std::string_view format) { return {"print", std::string(format), std::nullopt, 0}; }
Call print(std::string_view format, std::string_view value) {
  return {"print", std::string(format), std::string(value), 0};
}
Call colour(unsigned char attribute) { return {"set_colour", "", std::nullopt, attribute}; }
Call find_first(std::string_view path) {
  return {"find_first", std::string(path), std::nullopt, 0};
}
Call read_ini(std::string_view path, std::string_view key) {
  // The 12 takes part in the comparison: read_ini_value records the limit it was given, so a call
  // with another limit does not match.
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

// Stores both words low byte first, so 0x1D76 becomes 76 then 1D. The other bytes of the record
// stay zero.
FindRecord find_record(std::uint16_t time_word, std::uint16_t date_word) {
  FindRecord record{};
  record[PEX_FIND_TIME] = static_cast<unsigned char>(time_word & 0xFF);
  record[PEX_FIND_TIME + 1] = static_cast<unsigned char>(time_word >> 8);
  record[PEX_FIND_DATE] = static_cast<unsigned char>(date_word & 0xFF);
  record[PEX_FIND_DATE + 1] = static_cast<unsigned char>(date_word >> 8);
  return record;
}

// Letters and digits are kept and anything else ends a word, so "missing file, 2nd try" gives
// "MissingFile2ndTry": the digit uses up the word start and "nd" stays small. Text with no ASCII
// letter or digit gives an empty name.
std::string case_name(std::string_view what) {
  std::string name;
  bool word_start = true;
  for (char c : what) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) {
      word_start = true;
      continue;
    }
    name += word_start && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    word_start = false;
  }
  return name;
}

std::string expand(std::string_view format, std::string_view value) {
  std::string text(format);
  // Only the first field found is replaced, and the result is not searched again, so a "%s" inside
  // value stays as it is. The lengths 5 and 2 are those of the two field texts.
  if (auto at = text.find("%-36s"); at != std::string::npos) {
    std::string padded(value);
    // A value of 36 or more characters goes in whole: the width is a minimum, as in printf.
    if (padded.size() < 36) padded.append(36 - padded.size(), ' ');
    text.replace(at, 5, padded);
  } else if (at = text.find("%s"); at != std::string::npos) {
    text.replace(at, 2, value);
  }
  return text;
}

RecordingHost::RecordingHost() = default;

void RecordingHost::print(std::string_view format) { calls_.push_back(call::print(format)); }

void RecordingHost::print(std::string_view format, std::string_view value) {
  calls_.push_back(call::print(format, value));
}

void RecordingHost::set_colour(unsigned char attribute) {
  calls_.push_back(call::colour(attribute));
}

int RecordingHost::find_first(std::string_view path, unsigned attribute, FindRecord& record) {
  // The real attribute is recorded, whereas call::find_first expects 0, so a comparison also
  // catches a wrong attribute.
  calls_.push_back({"find_first", std::string(path), std::nullopt, static_cast<long>(attribute)});
  const auto found = files.find(std::string(path));
  if (found == files.end()) return 18;  // DOS: no more files
  record = found->second;
  return 0;
}

std::string RecordingHost::read_ini_value(std::string_view path, std::string_view key, int limit) {
  calls_.push_back({"read_ini_value", std::string(path), std::string(key), limit});
  const auto found = ini_values.find({std::string(path), std::string(key)});
  if (found == ini_values.end()) return "";
  // A negative limit would turn into a huge size in the cast and hand back the whole value; the
  // max makes it an empty text instead.
  return found->second.substr(0, static_cast<std::size_t>(std::max(limit, 0)));
}

void RecordingHost::log(int level, std::string_view format) {
  calls_.push_back({"log", std::string(format), std::nullopt, level});
}

void RecordingHost::log(int level, std::string_view format, std::string_view value) {
  calls_.push_back({"log", std::string(format), std::string(value), level});
}

int RecordingHost::show_file(std::string_view name, std::uint32_t flags) {
  calls_.push_back({"show_file", std::string(name), std::nullopt, static_cast<long>(flags)});
  return show_file_result;
}

unsigned char RecordingHost::ask_yes_no(unsigned char default_answer) {
  calls_.push_back({"ask_yes_no", "", std::nullopt, default_answer});
  return answer;
}

void RecordingHost::exit() { calls_.push_back(call::exit()); }

void RecordingHost::set_textfile_dir(std::string_view dir) {
  fill_field(config_bytes.data() + PEX_CONFIG_TEXTFILE_DIR, PEX_CONFIG_DIR_SIZE, dir);
}

void RecordingHost::set_system_dir(std::string_view dir) {
  fill_field(config_bytes.data() + PEX_CONFIG_SYSTEM_DIR, PEX_CONFIG_DIR_SIZE, dir);
}

void RecordingHost::set_user_name(std::string_view name) {
  fill_field(user_bytes.data() + PEX_USER_NAME, PEX_USER_NAME_SIZE, name);
}

void RecordingHost::set_call_count(std::uint32_t count) {
  for (int i = 0; i < 4; ++i) {
    // Lowest byte first, the cast keeping the low eight bits of each shift: 0x01020304 is stored
    // as 04 03 02 01.
    user_bytes[PEX_USER_CALL_COUNT + i] = static_cast<unsigned char>(count >> (8 * i));
  }
}

void RecordingHost::set_last_login(HostDate date, HostTime time) {
  unsigned char* at = user_bytes.data();
  at[PEX_USER_LAST_LOGIN_DATE] = date.day;
  at[PEX_USER_LAST_LOGIN_DATE + 1] = date.month;
  at[PEX_USER_LAST_LOGIN_DATE + 2] = date.year;
  at[PEX_USER_LAST_LOGIN_TIME] = time.hour;
  at[PEX_USER_LAST_LOGIN_TIME + 1] = time.minute;
  at[PEX_USER_LAST_LOGIN_TIME + 2] = time.second;
}

std::string RecordingHost::screen() const {
  std::string text;
  for (const Call& recorded : calls_) {
    // A print without a value expands with an empty text, which changes nothing unless its format
    // has a field.
    if (recorded.operation == "print") text += expand(recorded.text, recorded.value.value_or(""));
  }
  return text;
}

}  // namespace kx::nd::testing
