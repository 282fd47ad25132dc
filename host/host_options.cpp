#include "host/host_options.h"

#include <charconv>
#include <optional>

namespace kx::host {

namespace {

// The record counts years from 1900 in one byte.
constexpr int kFirstLoginYear = 1900;
constexpr int kLastLoginYear = 1900 + 255;

std::optional<unsigned long> parse_number(std::string_view text, unsigned long max) {
  unsigned long value = 0;
  if (text.empty()) return std::nullopt;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value > max) {
    return std::nullopt;
  }
  return value;
}

bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap(year) ? 29 : kDays[month - 1];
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
  const Failure bad{
      "--last-login needs \"YYYY-MM-DD HH:MM:SS\" (a real date from 1900 to 2155), "
      "not \"" +
      std::string(text) + "\""};
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return bad;
  }
  auto field = [&text](std::size_t at, std::size_t length, unsigned long max) {
    std::string_view digits = text.substr(at, length);
    for (char c : digits) {
      if (c < '0' || c > '9') return std::optional<unsigned long>();
    }
    return parse_number(digits, max);
  };
  auto year = field(0, 4, 9999), month = field(5, 2, 12), day = field(8, 2, 31);
  auto hour = field(11, 2, 23), minute = field(14, 2, 59), second = field(17, 2, 59);
  if (!year || !month || !day || !hour || !minute || !second) return bad;
  const int y = static_cast<int>(*year);
  const int m = static_cast<int>(*month);
  if (y < kFirstLoginYear || y > kLastLoginYear || m < 1 || *day < 1 ||
      static_cast<int>(*day) > days_in_month(y, m)) {
    return bad;
  }
  pex::HostStamp stamp;
  stamp.date.year = static_cast<std::uint8_t>(y - kFirstLoginYear);
  stamp.date.month = static_cast<std::uint8_t>(m);
  stamp.date.day = static_cast<std::uint8_t>(*day);
  stamp.time.hour = static_cast<std::uint8_t>(*hour);
  stamp.time.minute = static_cast<std::uint8_t>(*minute);
  stamp.time.second = static_cast<std::uint8_t>(*second);
  return stamp;
}

Result<HostOptions> parse_host_options(std::span<const char* const> words) {
  HostOptions options;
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
    if (word == "--ascii") {
      options.ascii = true;
      continue;
    }
    // "--name value" or "--name=value".
    std::string_view name = word;
    std::optional<std::string_view> value;
    if (auto equals = word.find('='); equals != std::string_view::npos) {
      name = word.substr(0, equals);
      value = word.substr(equals + 1);
    }
    if (name != "--textfiles" && name != "--system" && name != "--user" && name != "--calls" &&
        name != "--last-login" && name != "--log" && name != "--snapshot") {
      return Failure{"unknown option " + std::string(name)};
    }
    if (!value) {
      if (i + 1 >= words.size()) return Failure{std::string(name) + " needs a value"};
      value = words[++i];
    }
    if (name == "--textfiles" || name == "--system") {
      auto folder = folder_option(name, *value);
      if (!folder) return Failure{folder.error()};
      (name == "--textfiles" ? options.textfile_dir : options.system_dir) = folder.value();
    } else if (name == "--user") {
      if (value->empty()) return Failure{"--user needs a name"};
      options.user_name = std::string(*value);
    } else if (name == "--calls") {
      auto calls = parse_number(*value, UINT32_MAX);
      if (!calls) {
        return Failure{"--calls needs a number from 0 to 4294967295, not \"" + std::string(*value) +
                       "\""};
      }
      options.call_count = static_cast<std::uint32_t>(*calls);
    } else if (name == "--last-login") {
      auto stamp = parse_login_stamp(*value);
      if (!stamp) return Failure{stamp.error()};
      options.last_login = stamp.value();
    } else if (name == "--snapshot") {
      if (value->empty()) return Failure{"--snapshot needs a file"};
      options.snapshot_path = std::string(*value);
    } else {
      if (value->empty()) return Failure{"--log needs a file"};
      options.log_path = std::string(*value);
    }
  }
  if (i >= words.size()) return Failure{"no MODULE given"};
  options.module = words[i];
  if (options.module.empty()) return Failure{"no MODULE given"};
  for (++i; i < words.size(); ++i) options.module_arguments.emplace_back(words[i]);
  return options;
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
  --snapshot FILE   when the run ends, a PNG picture of the caller's last
                    screen (80 x 25 cells) into FILE
  -h, --help        this text
  --version         the version

Exit status: 0 when the module ran, 1 when it failed (it refused the
interface version, returned another result, its log line was lost, or the
snapshot could not be written), 2 when it could not be started.
)";
}

}  // namespace kx::host
