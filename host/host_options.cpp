#include "host/host_options.h"

#include <optional>
#include <span>
#include <vector>

#include "common/number_text.h"
#include "language/language.h"
#include "language/sysop_texts.h"
#include "preview/screen_picture.h"

namespace kx::host {

Result<pex::HostStamp> parse_login_stamp(std::string_view text) {
  if (auto stamp = pex::parse_stamp_text(text)) return *stamp;
  return language::sysop_failure(
      // TRANSLATORS: pex-host's messages on its command line go to standard
      // error (in door mode to the log, in English). In them the first %s is
      // an option's name (--system), a %s in quotes the value as typed; the
      // fields keep their order. "YYYY-MM-DD HH:MM:SS" is the value's form.
      "--last-login needs \"YYYY-MM-DD HH:MM:SS\" (a real date from 1900 to 2155), not \"%s\"",
      {text});
}

namespace {

using language::sysop_failure;

// Where an option may be given.
enum class Mode {
  Any,
  // For a caller at this terminal only: the option's reason tells why not
  // with --door.
  Terminal,
  // With --door only; the usage lists these under door mode.
  Door,
  // A sysop's command on the callers' state, which runs no module.
  Command,
};

// Takes an option's value (empty for a flag) into the options; a refused
// value leaves them as they were and gives the message. name is the
// option's, for the message.
using Setter = std::optional<Failure> (*)(HostOptions& options, std::string_view name,
                                          std::string_view value);

struct HostOption {
  std::string_view name;
  // What the usage calls the value; empty for a flag.
  std::string_view value;
  Mode mode;
  Setter set;
  // The usage's lines for it, '\n' between them (marked for the
  // catalogues), and what fills each of its "%s" in turn.
  const char* help;
  std::vector<std::string> help_values = {};
  // Terminal: why it does not go with --door (marked for the catalogues).
  const char* reason = "";
  // A short spelling the usage shows in front of the name.
  std::string_view short_name = {};
  // It says where the callers' state lives, so it goes with the commands.
  bool places_state = false;

  bool flag() const { return value.empty(); }
};

constexpr std::string_view kDoorSwitch = "--door";

std::string quoted(std::string_view value) { return "\"" + std::string(value) + "\""; }

// Why the options that describe the caller do not go with --door.
const char* const kDropFileDescribes =
    // TRANSLATORS: behind "--user does not go with --door: ".
    language::sysop_text_noop("the drop file describes the caller");

// A folder: it ends in '/' and fits the module's configuration record.
template <std::string HostOptions::*member>
std::optional<Failure> take_folder(HostOptions& options, std::string_view name,
                                   std::string_view value) {
  if (value.empty()) return sysop_failure("%s needs a folder", {name});
  std::string typed(value);
  if (typed.back() != '/') typed += '/';
  if (typed.size() > kMaxFolderLength) {
    return sysop_failure("%s folder is longer than %s characters (with its final '/'): %s",
                         {name, std::to_string(kMaxFolderLength), typed});
  }
  options.*member = std::move(typed);
  return std::nullopt;
}

template <std::string HostOptions::*member>
std::optional<Failure> take_file(HostOptions& options, std::string_view name,
                                 std::string_view value) {
  if (value.empty()) return sysop_failure("%s needs a file", {name});
  options.*member = std::string(value);
  return std::nullopt;
}

std::optional<Failure> take_user(HostOptions& options, std::string_view name,
                                 std::string_view value) {
  if (value.empty()) return sysop_failure("%s needs a name", {name});
  options.user_name = std::string(value);
  return std::nullopt;
}

std::optional<Failure> take_calls(HostOptions& options, std::string_view name,
                                  std::string_view value) {
  auto calls = kx::parse_number_up_to(value, UINT32_MAX);
  if (!calls) {
    return sysop_failure("%s needs a number from 0 to %s, not \"%s\"",
                         {name, std::to_string(UINT32_MAX), value});
  }
  options.call_count = static_cast<std::uint32_t>(*calls);
  return std::nullopt;
}

std::optional<Failure> take_last_login(HostOptions& options, std::string_view,
                                       std::string_view value) {
  auto stamp = parse_login_stamp(value);
  if (!stamp) return stamp.failure();
  options.last_login = stamp.value();
  return std::nullopt;
}

std::optional<Failure> take_drop_type(HostOptions& options, std::string_view name,
                                      std::string_view value) {
  const auto kind = door::drop_file_kind_named(value);
  if (!kind) {
    return sysop_failure("%s needs DOOR.SYS, DOOR32.SYS or DORINFO, not \"%s\"", {name, value});
  }
  options.drop_type = kind;
  return std::nullopt;
}

std::optional<Failure> take_last_login_from(HostOptions& options, std::string_view name,
                                            std::string_view value) {
  if (value != "record" && value != "dropfile") {
    return sysop_failure("%s needs record or dropfile, not \"%s\"", {name, value});
  }
  options.last_login_from_dropfile = value == "dropfile";
  return std::nullopt;
}

std::optional<Failure> take_idle(HostOptions& options, std::string_view name,
                                 std::string_view value) {
  auto minutes = kx::parse_number_up_to(value, kMaxIdleMinutes);
  if (!minutes || *minutes == 0) {
    return sysop_failure("%s needs minutes from 1 to %s, not \"%s\"",
                         {name, std::to_string(kMaxIdleMinutes), value});
  }
  options.idle_minutes = static_cast<int>(*minutes);
  return std::nullopt;
}

std::optional<Failure> take_page_length(HostOptions& options, std::string_view name,
                                        std::string_view value) {
  auto rows = kx::parse_number_up_to(value, kMaxPageLength);
  if (!rows) {
    return sysop_failure("%s needs rows from 0 (no paging) to %s, not \"%s\"",
                         {name, std::to_string(kMaxPageLength), value});
  }
  options.page_length = static_cast<int>(*rows);
  return std::nullopt;
}

std::optional<Failure> take_forget(HostOptions& options, std::string_view name,
                                   std::string_view value) {
  if (value.empty()) return sysop_failure("%s needs a name", {name});
  options.forget_name = std::string(value);
  return std::nullopt;
}

std::optional<Failure> take_language(HostOptions& options, std::string_view name,
                                     std::string_view value) {
  auto code = language::language_code(value);
  if (!code) {
    return sysop_failure("%s needs a language code such as en or de, not \"%s\"", {name, value});
  }
  options.language = std::move(*code);
  return std::nullopt;
}

// A flag that switches on the member it names.
template <bool HostOptions::*member>
std::optional<Failure> take_flag(HostOptions& options, std::string_view, std::string_view) {
  options.*member = true;
  return std::nullopt;
}

// Every option in the order of the usage text.
const std::vector<HostOption>& option_table() {
  using language::sysop_text_noop;
  static const std::vector<HostOption> table = {
      {"--textfiles", "DIR", Mode::Any, take_folder<&HostOptions::textfile_dir>,
       // TRANSLATORS: an option's lines in pex-host --help, '\n' between
       // them; they begin in column 21, so each takes at most 59 columns.
       sysop_text_noop("folder of the display files (default: current folder)")},
      {"--system",
       "DIR",
       Mode::Any,
       take_folder<&HostOptions::system_dir>,
       sysop_text_noop("folder of the settings file, the log and the callers'\nstate (default: "
                       "current)"),
       {},
       {},
       {},
       true},
      {"--user",
       "NAME",
       Mode::Terminal,
       take_user,
       // TRANSLATORS: the most characters of a name, and the name in quotes.
       sysop_text_noop("the caller's name, at most %s characters\n(default: %s)"),
       {std::to_string(kMaxUserNameLength), quoted(kDefaultUserName)},
       kDropFileDescribes},
      {"--calls",
       "N",
       Mode::Terminal,
       take_calls,
       sysop_text_noop("the caller's number of calls (default: %s)"),
       {std::to_string(kDefaultCallCount)},
       kDropFileDescribes},
      {"--last-login",
       "\"YYYY-MM-DD HH:MM:SS\"",
       Mode::Terminal,
       take_last_login,
       sysop_text_noop("the caller's last login (default: never, so every\nbulletin is new)"),
       {},
       kDropFileDescribes},
      {"--log",
       "FILE",
       Mode::Any,
       take_file<&HostOptions::log_path>,
       // TRANSLATORS: %s is the log's file name.
       sysop_text_noop("the host's log (default: %s in the system folder)"),
       {std::string(kDefaultLogName)}},
      {"--ascii", "", Mode::Any, take_flag<&HostOptions::ascii>,
       sysop_text_noop("the caller has no ANSI: .asc display files, no colours")},
      {"--new-topics", "", Mode::Any, take_flag<&HostOptions::new_topics>,
       sysop_text_noop("a bulletin shows only the topics that are new to the\ncaller, as the "
                       "callers' state notes them")},
      {"--state",
       "FILE",
       Mode::Any,
       take_file<&HostOptions::state_path>,
       // TRANSLATORS: %s is the database's file name.
       sysop_text_noop("the callers' state, an SQLite database (default:\n%s in the system "
                       "folder, or beside --logins)"),
       {std::string(kDatabaseName)},
       {},
       {},
       true},
      {"--snapshot",
       "FILE",
       Mode::Terminal,
       take_file<&HostOptions::snapshot_path>,
       // TRANSLATORS: the screen's columns and rows.
       sysop_text_noop("when the run ends, a PNG picture of the caller's last\nscreen (%s x %s "
                       "cells) into FILE"),
       {std::to_string(preview::kColumns), std::to_string(preview::kScreenRows)},
       sysop_text_noop("it pictures a caller at this terminal")},
      {"--utf8", "", Mode::Any, take_flag<&HostOptions::utf8>,
       sysop_text_noop("the caller's terminal is UTF-8: CP437 is converted")},
      {"--page-length", "N", Mode::Any, take_page_length,
       sysop_text_noop("rows of a page of a display file (default: the terminal's\nheight, in "
                       "door mode the drop file's; 0: no paging)")},
      {"--language", "CODE", Mode::Any, take_language,
       sysop_text_noop("the callers' language: what the plug-in and pex-host show\nthem, and "
                       "their answer keys (en: English, Y/N; default:\nGerman, J/N, or what the "
                       "plug-in's settings say)")},
      {"--help",
       "",
       Mode::Any,
       take_flag<&HostOptions::show_help>,
       sysop_text_noop("this text"),
       {},
       {},
       "-h"},
      {"--version", "", Mode::Any, take_flag<&HostOptions::show_version>,
       sysop_text_noop("the version")},
      {kDoorSwitch, "FILE", Mode::Door, take_file<&HostOptions::door_file>,
       sysop_text_noop("the drop file: DOOR.SYS, DOOR32.SYS or DORINFO<n>.DEF")},
      {"--drop-type", "TYPE", Mode::Door, take_drop_type,
       sysop_text_noop("its kind, where its name does not tell: DOOR.SYS,\nDOOR32.SYS or "
                       "DORINFO")},
      {"--alias", "", Mode::Door, take_flag<&HostOptions::alias>,
       sysop_text_noop("the caller's alias instead of the real name")},
      {"--logins",
       "FILE",
       Mode::Door,
       take_file<&HostOptions::logins_path>,
       // TRANSLATORS: %s is the file name of the login record.
       sysop_text_noop("the login record of earlier versions, taken into the\ncallers' state "
                       "(default: %s\nin the system folder)"),
       {std::string(kDefaultLoginsName)},
       {},
       {},
       true},
      {"--last-login-from", "record|dropfile", Mode::Door, take_last_login_from,
       sysop_text_noop("the last login from that record (default), or from the\nlast call that "
                       "DOOR.SYS holds")},
      {"--idle",
       "MINUTES",
       Mode::Door,
       take_idle,
       sysop_text_noop("a caller who types nothing for this long is let go\n(default: %s)"),
       {std::to_string(door::kDefaultIdleMinutes)}},
      {"--callers", "", Mode::Command, take_flag<&HostOptions::list_callers>,
       sysop_text_noop("lists each caller with the last login")},
      {"--forget", "NAME", Mode::Command, take_forget,
       sysop_text_noop("removes the caller's entry (NAME as --callers lists it),\nso that the "
                       "next call shows the news as to a new caller")},
  };
  return table;
}

const HostOption* find_option(std::string_view name) {
  for (const HostOption& option : option_table()) {
    if (name == option.name || (!option.short_name.empty() && name == option.short_name)) {
      return &option;
    }
  }
  return nullptr;
}

// One option's words: "--name", "--name value" or "--name=value".
struct OptionWords {
  std::string_view name;
  const HostOption* option = nullptr;  // nothing: no such option
  std::optional<std::string_view> value;
};

// Reads the words from next on up to the end of the options, one option
// each step; next is left on the first word past them (MODULE).
class OptionReader {
 public:
  explicit OptionReader(std::span<const char* const> words) : words_(words) {}

  std::optional<OptionWords> read() {
    if (next_ >= words_.size()) return std::nullopt;
    const std::string_view word = words_[next_];
    if (word == "--") {
      ++next_;
      return std::nullopt;
    }
    if (!word.starts_with("-") || word == "-") return std::nullopt;
    ++next_;
    OptionWords read{word, nullptr, std::nullopt};
    if (auto equals = word.find('='); equals != std::string_view::npos) {
      read.name = word.substr(0, equals);
      read.value = word.substr(equals + 1);
    }
    read.option = find_option(read.name);
    // A value option takes the next word when it has none of its own.
    if (read.option && !read.option->flag() && !read.value && next_ < words_.size()) {
      read.value = words_[next_++];
    }
    return read;
  }

  std::size_t next() const { return next_; }

 private:
  std::span<const char* const> words_;
  std::size_t next_ = 0;
};

// A command goes only with the options that say where the state lives.
std::optional<Failure> check_command_options(const std::vector<const HostOption*>& given) {
  const HostOption* command = nullptr;
  for (const HostOption* option : given) {
    if (option->mode == Mode::Command) {
      if (command != nullptr && command != option) {
        return sysop_failure("%s does not go with %s", {option->name, command->name});
      }
      command = option;
    }
  }
  for (const HostOption* option : given) {
    if (option->mode != Mode::Command && !option->places_state) {
      return sysop_failure("%s does not go with %s", {option->name, command->name});
    }
  }
  return std::nullopt;
}

// Options that only make sense together, or not at all together.
std::optional<Failure> check_door_options(HostOptions& options,
                                          const std::vector<const HostOption*>& given) {
  for (const HostOption* option : given) {
    if (options.door() && option->mode == Mode::Terminal) {
      // TRANSLATORS: %s is an option's name, then why it does not go with
      // door mode.
      return sysop_failure("%s does not go with --door: %s",
                           {option->name, sysop_failure(option->reason)});
    }
    if (!options.door() && option->mode == Mode::Door) {
      return sysop_failure("%s works only with --door", {option->name});
    }
  }
  if (!options.door()) return std::nullopt;
  if (!options.drop_type) options.drop_type = door::drop_file_kind_of(options.door_file);
  if (!options.drop_type) {
    return sysop_failure(
        "cannot tell the kind of drop file %s by its name; give --drop-type DOOR.SYS, "
        "DOOR32.SYS or DORINFO",
        {options.door_file});
  }
  if (options.last_login_from_dropfile && *options.drop_type != door::DropFileKind::DoorSys) {
    return sysop_failure(
        "--last-login-from dropfile needs a DOOR.SYS drop file; %s has no last call",
        {door::drop_file_kind_text(*options.drop_type)});
  }
  return std::nullopt;
}

// The usage's lines of one option: its words, then its help from column 20,
// on a line of its own where the words reach that far.
void add_usage(std::string& text, const HostOption& option) {
  constexpr std::size_t kHelpColumn = 20;
  std::string words = "  ";
  if (!option.short_name.empty()) words += std::string(option.short_name) + ", ";
  words += option.name;
  if (!option.flag()) words += " " + std::string(option.value);
  text += words;
  if (words.size() + 2 <= kHelpColumn) {
    text += std::string(kHelpColumn - words.size(), ' ');
  } else {
    text += "\n" + std::string(kHelpColumn, ' ');
  }
  std::vector<std::string_view> values(option.help_values.begin(), option.help_values.end());
  for (char c : language::filled(language::sysop_text(option.help), values)) {
    text += c;
    if (c == '\n') text += std::string(kHelpColumn, ' ');
  }
  text += '\n';
}

}  // namespace

Result<HostOptions> parse_host_options(std::span<const char* const> words) {
  HostOptions options;
  std::vector<const HostOption*> given;
  OptionReader reader(words);
  while (auto read = reader.read()) {
    const HostOption* option = read->option;
    if (option == nullptr || (option->flag() && read->value)) {
      return sysop_failure("unknown option %s", {read->name});
    }
    if (!option->flag() && !read->value) {
      return sysop_failure("%s needs a value", {read->name});
    }
    if (auto refused = option->set(options, option->name, read->value.value_or(""))) {
      return *refused;
    }
    if (options.show_help || options.show_version) return options;
    given.push_back(option);
  }
  std::size_t i = reader.next();
  if (options.state_command()) {
    if (auto refused = check_command_options(given)) return *refused;
    if (i < words.size()) return sysop_failure("a command on the callers' state runs no MODULE");
    return options;
  }
  if (i >= words.size() || std::string_view(words[i]).empty()) {
    return sysop_failure("no MODULE given");
  }
  options.module = words[i];
  for (++i; i < words.size(); ++i) options.module_arguments.emplace_back(words[i]);
  if (auto refused = check_door_options(options, given)) return *refused;
  return options;
}

std::optional<std::string> door_log_path(std::span<const char* const> words) {
  HostOptions options;
  bool door = false;
  OptionReader reader(words);
  while (auto read = reader.read()) {
    if (read->option == nullptr) continue;
    // Door mode is asked for even where its drop file is missing.
    if (read->option->name == kDoorSwitch) door = true;
    if (!read->option->flag() && read->value) {
      (void)read->option->set(options, read->option->name, *read->value);
    }
  }
  if (!door) return std::nullopt;
  return options.effective_log_path();
}

std::string usage_text() {
  using language::sysop_text;
  // TRANSLATORS: the paragraphs of pex-host --help; lines of at most 79
  // columns.
  std::string text = sysop_text(R"(Usage: pex-host [OPTION...] MODULE [ARGUMENT...]
Runs a news display plug-in MODULE for one caller at this terminal, with
ARGUMENT... on its command line, and shows what the caller would see. A
MODULE without a folder is looked for in the current folder, then among the
installed plug-ins.

)");
  // Door mode's options and the sysop's commands have paragraphs of their own.
  for (const HostOption& option : option_table()) {
    if (option.mode != Mode::Door && option.mode != Mode::Command) add_usage(text, option);
  }
  text += sysop_text(R"(
Door mode, the command line for a BBS's logon sequence: the caller is on
standard input and output and is described by the drop file.
)");
  for (const HostOption& option : option_table()) {
    if (option.mode == Mode::Door) add_usage(text, option);
  }
  text += sysop_text(R"(In door mode nothing is written to standard error; messages for the sysop
go to the log.

A language is a catalogue, CODE/LC_MESSAGES/kx-news.mo in the folder of
the installed catalogues (a new language is a new po/CODE.po in the
sources); one without is German, and the log says so. This text and the
messages for the sysop follow the locale (LANG, LC_MESSAGES, LANGUAGE).

The sysop's commands on the callers' state (where --system, --state and
--logins say), without MODULE:
)");
  for (const HostOption& option : option_table()) {
    if (option.mode == Mode::Command) add_usage(text, option);
  }
  text += sysop_text(R"(The sqlite3 shell reads and mends the state too.

Exit status: 0 when the module ran, 1 when it failed (it refused the
interface version, returned another result, its log line was lost, the
snapshot could not be written, a display file could not be read, or the
screen could not be written), 2 when it could not be started. A command
ends with 0 when it did what it says, 1 when it could not.
)");
  return text;
}

}  // namespace kx::host
