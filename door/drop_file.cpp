/*
 * Turns the bytes of a BBS drop file into a description of the caller. The kind of file, worked
 * out from its path or from a word the sysop gave, picks one of three readers. They fetch fixed
 * line numbers through a shared holder that trims the text, checks it and words the errors. The
 * first failed check ends the read with its message, so no half-filled caller is returned. The
 * holder keeps views into the bytes, which must stay alive during the read.
 */
#include "door/drop_file.h"

#include <vector>

#include "common/ascii_case.h"
#include "common/number_text.h"
#include "common/text_lines.h"
#include "door/drop_file_date.h"
#include "module_host/module_records.h"

namespace kx::door {

namespace {

constexpr char kEndOfFile = '\x1A';

std::string_view base_name(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The file's lines; Ctrl-Z ends the file.
std::vector<std::string_view> split_drop_lines(std::string_view bytes) {
  // Without a Ctrl-Z find returns npos, and substr then takes all the bytes.
  return split_lines(bytes.substr(0, bytes.find(kEndOfFile)), LineEnds::CrOrLf);
}

// The lines of one drop file, with the messages that name a line.
class Lines {
 public:
  explicit Lines(std::string_view bytes) : lines_(split_drop_lines(bytes)) {}

  // Lines count from 1, so 0 is refused before the subtraction in text() could wrap around.
  bool has(std::size_t number) const { return number >= 1 && number <= lines_.size(); }
  // Line number, blanks at either end removed; "" when the file is shorter.
  std::string_view text(std::size_t number) const {
    return has(number) ? trim_blanks(lines_[number - 1]) : std::string_view();
  }

  Failure missing(std::size_t number, std::string_view what) const {
    return Failure{"has only " + std::to_string(lines_.size()) + " line(s); line " +
                   std::to_string(number) + " (" + std::string(what) + ") is missing"};
  }
  static Failure wrong(std::size_t number, std::string_view what, std::string_view should) {
    return Failure{"line " + std::to_string(number) + " (" + std::string(what) + ") " +
                   std::string(should)};
  }

  Result<unsigned long> number(std::size_t line, std::string_view what, unsigned long max) const {
    if (!has(line)) return missing(line, what);
    const auto value = parse_number_up_to(text(line), max);
    if (!value) return wrong(line, what, "is not a number from 0 to " + std::to_string(max));
    return *value;
  }

  // Minutes left: a negative or zero count says nothing the door can use.
  Result<std::optional<int>> minutes(std::size_t line) const {
    constexpr std::string_view kWhat = "minutes left";
    // The limit fits a 32-bit int, which keeps the cast below from overflowing.
    constexpr unsigned long kMost = 1'000'000'000;
    if (!has(line)) return missing(line, kWhat);
    std::string_view digits = text(line);
    // The sign is taken off before parsing, so that -5 is accepted as a number and means no usable
    // time instead of failing the read.
    const bool negative = digits.starts_with('-');
    const auto value = parse_number_up_to(negative ? digits.substr(1) : digits, kMost);
    if (!value) return wrong(line, kWhat, "is not a number");
    if (negative || *value == 0) return std::optional<int>();
    return std::optional<int>(static_cast<int>(*value));
  }

  Result<std::string> name(std::size_t line, std::string_view what) const {
    if (!has(line)) return missing(line, what);
    std::string_view name = text(line);
    if (name.empty()) return wrong(line, what, "is empty");
    for (char c : name) {
      // Where char is signed, a CP437 letter such as 0x81 would be negative and count as a control
      // byte; the cast lets it through.
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7F) return wrong(line, what, "holds control bytes");
    }
    // The caller's record holds no more; the rest could never be shown.
    return std::string(trim_blanks(name.substr(0, host::kMaxUserNameLength)));
  }

  // A name that the line may also leave empty: nothing then.
  Result<std::optional<std::string>> optional_name(std::size_t line, std::string_view what) const {
    if (!has(line)) return missing(line, what);
    // Tested before name(), which would report an empty line as a failure.
    if (text(line).empty()) return std::optional<std::string>();
    auto found = name(line, what);
    if (!found) return Failure{found.error()};
    return std::optional<std::string>(std::move(found.value()));
  }

  // The caller's name, or, when the sysop asked for it, the alias of
  // alias_line where that line holds one.
  Result<std::string> caller_name(std::size_t name_line, std::string_view what, bool alias,
                                  std::size_t alias_line) const {
    // The real name is read even when the alias is wanted: it is the fallback, and a file without
    // a valid one fails either way.
    auto found = name(name_line, what);
    if (!found || !alias) return found;
    auto alias_name = optional_name(alias_line, "alias");
    // An empty alias line falls back to the real name, but a missing line or one with control
    // bytes fails the read.
    if (!alias_name) return Failure{alias_name.error()};
    return alias_name.value().value_or(found.value());
  }

 private:
  std::vector<std::string_view> lines_;
};

Result<DropFileCaller> read_door_sys(const Lines& lines, DropFileRequest request) {
  DropFileCaller caller;
  auto name = lines.caller_name(10, "caller name", request.alias, 36);
  if (!name) return Failure{name.error()};
  caller.name = name.value();
  // The limit is the largest value call_count can hold, so the cast loses nothing.
  auto calls = lines.number(16, "times on", UINT32_MAX);
  if (!calls) return Failure{calls.error()};
  caller.call_count = static_cast<std::uint32_t>(calls.value());
  auto minutes = lines.minutes(19);
  if (!minutes) return Failure{minutes.error()};
  caller.minutes_left = minutes.value();
  // Asked first so that a short file is reported as missing the line and not as holding a wrong
  // value.
  if (!lines.has(20)) return lines.missing(20, "graphics");
  const std::string graphics = ascii_uppercase(lines.text(20));
  if (graphics == "GR" || graphics == "RIP") {
    caller.ansi = true;
  } else if (graphics == "NG" || graphics == "7E") {
    caller.ansi = false;
  } else {
    return Lines::wrong(20, "graphics", "is none of GR, RIP, NG and 7E");
  }
  auto page = lines.number(21, "page length", 9999);
  if (!page) return Failure{page.error()};
  caller.page_length = static_cast<int>(page.value());

  // The date and time are read on request only; otherwise a malformed one cannot turn the caller
  // away.
  if (request.last_call) {
    auto date = read_drop_date(lines.text(17));
    if (!date) return Lines::wrong(17, "last date called", date.error());
    auto time = read_drop_time(lines.text(45));
    if (!time) return Lines::wrong(45, "time of last call", time.error());
    caller.last_call = pex::HostStamp{};
    if (const auto& day = date.value()) {
      // A date without a time is the start of that day.
      const ClockTime at = time.value().value_or(ClockTime{});
      // A date and time that make_host_stamp does not accept ends up as the same default stamp,
      // not as a failure.
      caller.last_call =
          pex::make_host_stamp(day->year, day->month, day->day, at.hour, at.minute, at.second)
              .value_or(pex::HostStamp{});
    }
  }
  return caller;
}

Result<DropFileCaller> read_door32_sys(const Lines& lines, DropFileRequest request) {
  DropFileCaller caller;
  // Lines 1 and 2 only ever choose the line: anything but telnet with a
  // handle means standard I/O.
  if (const auto handle = parse_number_up_to(lines.text(2), 1'000'000);
      lines.text(1) == "2" && handle) {
    caller.telnet_handle = static_cast<int>(*handle);
  }
  auto name = lines.caller_name(6, "real name", request.alias, 7);
  if (!name) return Failure{name.error()};
  caller.name = name.value();
  auto minutes = lines.minutes(9);
  if (!minutes) return Failure{minutes.error()};
  caller.minutes_left = minutes.value();
  auto emulation = lines.number(10, "emulation", 99);
  if (!emulation) return Failure{emulation.error()};
  // AVATAR, RIP and the rest fall back to ANSI.
  caller.ansi = emulation.value() != 0;
  return caller;
}

Result<DropFileCaller> read_dorinfo(const Lines& lines) {
  DropFileCaller caller;
  auto first = lines.name(7, "caller first name");
  if (!first) return Failure{first.error()};
  caller.name = first.value();
  auto last = lines.optional_name(8, "caller last name");
  if (!last) return Failure{last.error()};
  // An empty last name leaves the first name standing alone, without a trailing blank.
  if (last.value()) {
    // Each part is within the limit by itself, but the two with a blank between them may exceed
    // it, so the joined name is cut and trimmed again.
    const std::string full = caller.name + " " + *last.value();
    caller.name =
        std::string(trim_blanks(std::string_view(full).substr(0, host::kMaxUserNameLength)));
  }
  auto graphics = lines.number(10, "graphics", 99);
  if (!graphics) return Failure{graphics.error()};
  caller.ansi = graphics.value() != 0;
  // Line 11 is the security level; the time left follows it.
  auto minutes = lines.minutes(12);
  if (!minutes) return Failure{minutes.error()};
  caller.minutes_left = minutes.value();
  return caller;
}

}  // namespace

std::optional<DropFileKind> drop_file_kind_of(std::string_view path) {
  // Folder and letter case do not matter: node1/door.sys is recognised as DOOR.SYS.
  const std::string name = ascii_uppercase(base_name(path));
  if (name == "DOOR.SYS") return DropFileKind::DoorSys;
  if (name == "DOOR32.SYS") return DropFileKind::Door32Sys;
  // Seven letters, one node character and the four of .DEF make 12, so the length test guarantees
  // that name[7] is the node character, as the 1 in DORINFO1.DEF.
  if (name.size() == 12 && name.starts_with("DORINFO") && name.ends_with(".DEF")) {
    const char node = name[7];
    if ((node >= '0' && node <= '9') || (node >= 'A' && node <= 'Z')) return DropFileKind::DorInfo;
  }
  return std::nullopt;
}

std::optional<DropFileKind> drop_file_kind_named(std::string_view word) {
  const std::string name = ascii_uppercase(word);
  if (name == "DOOR" || name == "DOOR.SYS") return DropFileKind::DoorSys;
  if (name == "DOOR32" || name == "DOOR32.SYS") return DropFileKind::Door32Sys;
  if (name == "DORINFO") return DropFileKind::DorInfo;
  // A full name such as DORINFO3.DEF is accepted through the path rule. The comparison drops its
  // other answers, so a path ending in DOOR.SYS is not taken as a word for a kind.
  return drop_file_kind_of(word) == DropFileKind::DorInfo
             ? std::optional<DropFileKind>(DropFileKind::DorInfo)
             : std::nullopt;
}

std::string_view drop_file_kind_text(DropFileKind kind) {
  switch (kind) {
    case DropFileKind::DoorSys:
      return "DOOR.SYS";
    case DropFileKind::Door32Sys:
      return "DOOR32.SYS";
    case DropFileKind::DorInfo:
      return "DORINFO";
  }
  return "";
}

Result<DropFileCaller> read_drop_file(DropFileKind kind, std::string_view bytes,
                                      DropFileRequest request) {
  const Lines lines(bytes);
  switch (kind) {
    case DropFileKind::DoorSys:
      return read_door_sys(lines, request);
    case DropFileKind::Door32Sys:
      return read_door32_sys(lines, request);
    case DropFileKind::DorInfo:
      return read_dorinfo(lines);
  }
  // Reached only when kind holds a value outside the enumeration, since each named kind returns
  // above.
  return Failure{"unknown kind of drop file"};
}

}  // namespace kx::door
