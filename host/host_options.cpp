#include "host/host_options.h"

#include <charconv>
#include <optional>
#include <span>
#include <vector>

namespace kx::host {

namespace {

std::optional<unsigned long> parse_number(std::string_view text, unsigned long max) {
  unsigned long value = 0;
  if (text.empty()) return std::nullopt;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value > max) {
    return std::nullopt;
  }
  return value;
}

Result<std::string> folder_option(std::string_view option, std::string_view value) {
  if (value.empty()) return Failure{std::string(option) + " needs a folder"};
  std::string folder(value);
  if (folder.back() != '/') folder += '/';
  if (folder.size() > kMaxFolderLength) {
    return Failure{std::string(option) + " folder is longer than " +
                   std::to_string(kMaxFolderLength) +
                   " characters (with its final '/'): " + folder};
  }
  return folder;
}

}  // namespace

Result<pex::HostStamp> parse_login_stamp(std::string_view text) {
  if (auto stamp = pex::parse_stamp_text(text)) return *stamp;
  return Failure{
      "--last-login needs \"YYYY-MM-DD HH:MM:SS\" (a real date from 1900 to 2155), "
      "not \"" +
      std::string(text) + "\""};
}

namespace {

constexpr std::string_view kValueOptions[] = {
    "--textfiles", "--system",      "--user",      "--calls",  "--last-login",
    "--log",       "--door",        "--drop-type", "--logins", "--last-login-from",
    "--idle",      "--page-length", "--snapshot"};
// What the drop file says in door mode, and what only a door run uses.
constexpr std::string_view kCallerOptions[] = {"--user", "--calls", "--last-login"};
constexpr std::string_view kDoorOptions[] = {"--drop-type", "--alias", "--logins",
                                             "--last-login-from", "--idle"};

bool is_one_of(std::string_view name, std::span<const std::string_view> names) {
  for (auto known : names) {
    if (name == known) return true;
  }
  return false;
}

Result<bool> take_value(HostOptions& options, std::string_view name, std::string_view value) {
  if (name == "--textfiles" || name == "--system") {
    auto folder = folder_option(name, value);
    if (!folder) return Failure{folder.error()};
    (name == "--textfiles" ? options.textfile_dir : options.system_dir) = folder.value();
  } else if (name == "--user") {
    if (value.empty()) return Failure{"--user needs a name"};
    options.user_name = std::string(value);
  } else if (name == "--calls") {
    auto calls = parse_number(value, UINT32_MAX);
    if (!calls) {
      return Failure{"--calls needs a number from 0 to 4294967295, not \"" + std::string(value) +
                     "\""};
    }
    options.call_count = static_cast<std::uint32_t>(*calls);
  } else if (name == "--last-login") {
    auto stamp = parse_login_stamp(value);
    if (!stamp) return Failure{stamp.error()};
    options.last_login = stamp.value();
  } else if (name == "--log" || name == "--door" || name == "--logins" || name == "--snapshot") {
    if (value.empty()) return Failure{std::string(name) + " needs a file"};
    (name == "--log"      ? options.log_path
     : name == "--door"   ? options.door_file
     : name == "--logins" ? options.logins_path
                          : options.snapshot_path) = std::string(value);
  } else if (name == "--drop-type") {
    options.drop_type = door::drop_file_kind_named(value);
    if (!options.drop_type) {
      return Failure{"--drop-type needs DOOR.SYS, DOOR32.SYS or DORINFO, not \"" +
                     std::string(value) + "\""};
    }
  } else if (name == "--last-login-from") {
    if (value != "record" && value != "dropfile") {
      return Failure{"--last-login-from needs record or dropfile, not \"" + std::string(value) +
                     "\""};
    }
    options.last_login_from_dropfile = value == "dropfile";
  } else if (name == "--idle") {
    auto minutes = parse_number(value, kMaxIdleMinutes);
    if (!minutes || *minutes == 0) {
      return Failure{"--idle needs minutes from 1 to " + std::to_string(kMaxIdleMinutes) +
                     ", not \"" + std::string(value) + "\""};
    }
    options.idle_minutes = static_cast<int>(*minutes);
  } else {
    auto rows = parse_number(value, 9999);
    if (!rows) {
      return Failure{"--page-length needs rows from 0 (no paging) to 9999, not \"" +
                     std::string(value) + "\""};
    }
    options.page_length = static_cast<int>(*rows);
  }
  return true;
}

// Options that only make sense together, or not at all together.
Result<bool> check_door_options(HostOptions& options, const std::vector<std::string>& given) {
  for (const auto& name : given) {
    if (options.door() && is_one_of(name, kCallerOptions)) {
      return Failure{name + " does not go with --door: the drop file describes the caller"};
    }
    if (options.door() && name == "--snapshot") {
      return Failure{"--snapshot does not go with --door: it pictures a caller at this terminal"};
    }
    if (!options.door() && is_one_of(name, kDoorOptions)) {
      return Failure{name + " works only with --door"};
    }
  }
  if (!options.door()) return true;
  if (!options.drop_type) options.drop_type = door::drop_file_kind_of(options.door_file);
  if (!options.drop_type) {
    return Failure{"cannot tell the kind of drop file " + options.door_file +
                   " by its name; give --drop-type DOOR.SYS, DOOR32.SYS or DORINFO"};
  }
  if (options.last_login_from_dropfile && *options.drop_type != door::DropFileKind::DoorSys) {
    return Failure{"--last-login-from dropfile needs a DOOR.SYS drop file; " +
                   std::string(door::drop_file_kind_text(*options.drop_type)) +
                   " has no last call"};
  }
  return true;
}

}  // namespace

Result<HostOptions> parse_host_options(std::span<const char* const> words) {
  HostOptions options;
  std::vector<std::string> given;
  std::size_t i = 0;
  for (; i < words.size(); ++i) {
    std::string_view word = words[i];
    if (word == "--") {
      ++i;
      break;
    }
    if (!word.starts_with("-") || word == "-") break;
    if (word == "--help" || word == "-h") {
      options.show_help = true;
      return options;
    }
    if (word == "--version") {
      options.show_version = true;
      return options;
    }
    if (word == "--ascii" || word == "--utf8" || word == "--alias" || word == "--new-topics") {
      (word == "--ascii"   ? options.ascii
       : word == "--utf8"  ? options.utf8
       : word == "--alias" ? options.alias
                           : options.new_topics) = true;
      given.emplace_back(word);
      continue;
    }
    // "--name value" or "--name=value".
    std::string_view name = word;
    std::optional<std::string_view> value;
    if (auto equals = word.find('='); equals != std::string_view::npos) {
      name = word.substr(0, equals);
      value = word.substr(equals + 1);
    }
    if (!is_one_of(name, kValueOptions)) return Failure{"unknown option " + std::string(name)};
    if (!value) {
      if (i + 1 >= words.size()) return Failure{std::string(name) + " needs a value"};
      value = words[++i];
    }
    auto taken = take_value(options, name, *value);
    if (!taken) return Failure{taken.error()};
    given.emplace_back(name);
  }
  if (i >= words.size()) return Failure{"no MODULE given"};
  options.module = words[i];
  if (options.module.empty()) return Failure{"no MODULE given"};
  for (++i; i < words.size(); ++i) options.module_arguments.emplace_back(words[i]);
  auto checked = check_door_options(options, given);
  if (!checked) return Failure{checked.error()};
  return options;
}

std::optional<std::string> door_log_path(std::span<const char* const> words) {
  bool door = false;
  std::string system = "./";
  std::string log;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string_view word = words[i];
    // Past the options everything belongs to the module.
    if (word == "--" || !word.starts_with("-")) break;
    std::string_view name = word;
    std::optional<std::string_view> value;
    if (auto equals = word.find('='); equals != std::string_view::npos) {
      name = word.substr(0, equals);
      value = word.substr(equals + 1);
    } else if (is_one_of(name, kValueOptions) && i + 1 < words.size()) {
      value = words[++i];
    }
    if (name == "--door") door = true;
    if (name == "--log" && value && !value->empty()) log = std::string(*value);
    if (name == "--system" && value) {
      if (auto folder = folder_option(name, *value)) system = folder.value();
    }
  }
  if (!door) return std::nullopt;
  return log.empty() ? system + std::string(kDefaultLogName) : log;
}

std::string usage_text() {
  return R"(Usage: pex-host [OPTION...] MODULE [ARGUMENT...]
Runs a news display plug-in MODULE for one caller at this terminal, with
ARGUMENT... on its command line, and shows what the caller would see. A
MODULE without a folder is looked for in the current folder, then among the
installed plug-ins.

  --textfiles DIR   folder of the display files (default: current folder)
  --system DIR      folder of the settings file and the log (default: current)
  --user NAME       the caller's name, at most 35 characters
                    (default: "Max Mustermann")
  --calls N         the caller's number of calls (default: 1)
  --last-login "YYYY-MM-DD HH:MM:SS"
                    the caller's last login (default: never, so every
                    bulletin is new)
  --log FILE        the host's log (default: pex-host.log in the system folder)
  --ascii           the caller has no ANSI: .asc display files, no colours
  --new-topics      a bulletin shows only the topics that are new to the
                    caller, noted in pex-host.topics beside the login record
  --snapshot FILE   when the run ends, a PNG picture of the caller's last
                    screen (80 x 25 cells) into FILE
  --utf8            the caller's terminal is UTF-8: CP437 is converted
  --page-length N   rows of a page of a display file (default: the terminal's
                    height, in door mode the drop file's; 0: no paging)
  -h, --help        this text
  --version         the version

Door mode, the command line for a BBS's logon sequence: the caller is on
standard input and output and is described by the drop file.
  --door FILE       the drop file: DOOR.SYS, DOOR32.SYS or DORINFO<n>.DEF
  --drop-type TYPE  its kind, where its name does not tell: DOOR.SYS,
                    DOOR32.SYS or DORINFO
  --alias           the caller's alias instead of the real name
  --logins FILE     when each caller last passed through (default:
                    pex-host.logins in the system folder)
  --last-login-from record|dropfile
                    the last login from that record (default), or from the
                    last call that DOOR.SYS holds
  --idle MINUTES    a caller who types nothing for this long is let go
                    (default: 5)
In door mode nothing is written to standard error; messages for the sysop
go to the log.

Exit status: 0 when the module ran, 1 when it failed (it refused the
interface version, returned another result, its log line was lost, the
snapshot could not be written, a display file could not be read, or the
screen could not be written), 2 when it could not be started.
)";
}

}  // namespace kx::host
