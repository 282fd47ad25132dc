#include "door/door_run.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sstream>

#include "common/descriptor.h"
#include "common/dos_name.h"
#include "common/system_messages.h"
#include "common/text_lines.h"
#include "door/descriptor_line.h"
#include "door/hangup_signals.h"
#include "door/line_mode.h"
#include "module_host/user_source.h"
#include "screen/cp437.h"

namespace kx::door {

namespace {

// Drop files are a few hundred bytes; anything near this is no drop file.
constexpr std::size_t kMaxDropFileSize = 64 * 1024;
// Rows of a page when neither the drop file nor the line says.
constexpr int kDefaultPageLength = 24;
constexpr auto kDrainBound = std::chrono::milliseconds(1500);

// The file's bytes; the buffer is wiped by the caller once read, since
// drop files may hold the caller's password.
Result<std::string> read_drop_bytes(const std::string& path) {
  int error = 0;
  Descriptor file = open_without_blocking(path, O_RDONLY, error);
  if (!file.valid()) return Failure{std::string("cannot open it: ") + english_strerror(error)};
  struct stat info;
  if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return Failure{"it is no regular file"};
  }
  std::string bytes;
  // Room for the most a drop file may hold, so that no growing leaves a copy
  // behind unwiped.
  bytes.reserve(kMaxDropFileSize + 64 * 1024);
  const int read_error = read_pieces(file.get(), [&bytes](std::string_view piece) {
    bytes.append(piece);
    return bytes.size() <= kMaxDropFileSize;
  });
  if (read_error != 0 || bytes.size() > kMaxDropFileSize) {
    explicit_bzero(bytes.data(), bytes.size());
    if (read_error != 0)
      return Failure{std::string("cannot read it: ") + english_strerror(read_error)};
    return Failure{"it is larger than " + std::to_string(kMaxDropFileSize / 1024) + " KiB"};
  }
  if (bytes.empty()) return Failure{"it is empty"};
  return bytes;
}

Result<DropFileCaller> read_caller(const DoorSettings& settings) {
  const std::string shown = "drop file " + settings.drop_file + " (" +
                            std::string(drop_file_kind_text(settings.drop_kind)) + "): ";
  // BBSes differ in the letter case of the name they write.
  const auto found = find_dos_path(settings.drop_file, DosMatch::RegularFile);
  if (!found) return Failure{shown + "it is missing"};
  auto bytes = read_drop_bytes(found->path);
  if (!bytes) return Failure{shown + bytes.error()};
  auto caller = read_drop_file(settings.drop_kind, bytes.value(),
                               {settings.alias, settings.last_login_from_dropfile});
  explicit_bzero(bytes.value().data(), bytes.value().size());
  if (!caller) return Failure{shown + caller.error()};
  return caller;
}

std::string verdict_of(const host::SessionConduct& conduct) {
  if (conduct.asked) return "asked";
  if (conduct.showed_file) return "new";
  // A module that shows nothing but writes to the log has told of a failure.
  if (conduct.log_lines > 0) return "failed";
  return "not new";
}

void log_lines(host::HostLog& log, const std::string& text) {
  for (const std::string_view line : split_lines(text)) {
    if (!line.empty()) log.append(0, line);
  }
}

}  // namespace

Result<DoorCall> prepare_door_call(const DoorSettings& settings, std::time_t now,
                                   const state::Patience& patience, host::HostLog& log) {
  DoorCall call;
  call.settings = settings;
  auto caller = read_caller(settings);
  if (!caller) return Failure{caller.error()};
  call.caller = caller.value();
  call.profile.name = call.caller.name;
  call.profile.call_count = call.caller.call_count;
  call.started = pex::host_stamp_at(now);

  if (settings.last_login_from_dropfile) {
    call.keeps_record = false;
    call.profile.last_login = call.caller.last_call.value_or(pex::HostStamp{});
    return call;
  }
  std::vector<std::string> notes;
  auto state = state::CallerState::open(settings.state, patience, notes);
  for (const std::string& note : notes) log.append(0, "pex-host: " + note);
  auto last_login = state ? state.value().last_login(call.caller.name)
                          : Result<std::optional<pex::HostStamp>>(Failure{state.error()});
  if (!last_login) {
    // A state that cannot be used never keeps the news from the caller.
    call.state_failure = last_login.error();
    log.append(0, "pex-host: " + last_login.error() +
                      "; the news is shown as to a new caller, and nothing is stored");
    return call;
  }
  call.profile.last_login = last_login.value().value_or(pex::HostStamp{});
  call.state = std::move(state.value());
  return call;
}

host::RunSettings door_run_settings(const DoorCall& call, int line_rows) {
  host::RunSettings run = call.settings.run;
  run.ascii = run.ascii || !call.caller.ansi;
  if (call.settings.page_length) {
    run.page_length = *call.settings.page_length;
  } else if (call.caller.page_length) {
    run.page_length = *call.caller.page_length;
  } else {
    run.page_length = line_rows > 0 ? line_rows : kDefaultPageLength;
  }
  return run;
}

DoorLineSettings door_line_settings(const DoorCall& call, LineClock& clock, bool telnet,
                                    const screen::Cp437ToUtf8* utf8) {
  DoorLineSettings settings;
  settings.telnet = telnet;
  settings.utf8 = utf8;
  settings.idle = std::chrono::minutes(call.settings.idle_minutes);
  if (const auto minutes = call.caller.minutes_left) {
    settings.time_up = clock.now() + std::chrono::minutes(*minutes);
  }
  return settings;
}

int serve_door_call(DoorCall& call, const host::RunSettings& run, DoorTerminal& terminal,
                    host::HostLog& log) {
  // The run's messages join the log as the code writes them.
  std::ostringstream errors;
  host::FixedUserSource users(call.profile);
  host::SessionConduct conduct;
  int status =
      host::run_host(run, users, terminal, {errors, host::SysopErrors::Reader::Log}, &conduct);
  log_lines(log, errors.str());

  const bool started = status != host::kExitNotStarted;
  const std::string answer = conduct.asked ? (conduct.answer ? "J" : "N") : "-";
  log.append(0, "pex-host: door run: caller \"" + call.profile.name + "\", verdict " +
                    (started ? verdict_of(conduct) : "not started") + ", answer " + answer + ", " +
                    terminal.end_text());
  // A caller who left before the end keeps the old entry: the news stays new.
  if (call.keeps_record && status == host::kExitRan && terminal.end() == LineEnd::Open) {
    auto stored = call.state ? call.state->store_login(call.profile.name, call.started)
                             : Result<bool>(Failure{call.state_failure});
    if (!stored && terminal.hangup_signal() != 0) {
      // The caller hung up while another node was writing: as for any
      // hang-up, the old entry stays.
      log.append(0, "pex-host: caller \"" + call.profile.name +
                        "\" hung up before the new last login was stored; the old one stays");
    } else if (!stored) {
      log.append(0, "pex-host: the last login of caller \"" + call.profile.name +
                        "\" was not stored: " + stored.error());
      status = host::kExitModuleFailed;
    }
  }
  // Every line of the call, from the drop file on, counts.
  if (log.lost_lines() > 0 && status == host::kExitRan) status = host::kExitModuleFailed;
  return status;
}

int run_door(const DoorSettings& settings) {
  // Held since the door's start (door_start.h): the handlers come first, and
  // the terminal stays raw, so that a hang-up or a key at any moment from
  // here on is noted or read, never acted on by the kernel.
  HangupSignals signals;
  RawLineMode standard_line(STDIN_FILENO);
  host::HostLog log(settings.run.log_path);
  const std::time_t now = std::time(nullptr);
  // A hang-up ends a wait for another node's write to the callers' state at
  // once.
  state::Patience patience = settings.run.patience;
  patience.hangup_fd = signals.wake_fd();
  auto call = prepare_door_call(settings, now, patience, log);
  if (!call) {
    log.append(0, "pex-host: " + call.error());
    return host::kExitNotStarted;
  }

  // A DOOR32.SYS telnet handle counts only when it is a socket this process
  // holds; anything else means standard I/O.
  int input_fd = STDIN_FILENO;
  int output_fd = STDOUT_FILENO;
  bool telnet = false;
  if (const auto handle = call.value().caller.telnet_handle) {
    struct stat info;
    if (fstat(*handle, &info) == 0 && S_ISSOCK(info.st_mode)) {
      input_fd = output_fd = *handle;
      telnet = true;
      // Standard I/O is not the caller's line then.
      standard_line.put_back();
    }
  }
  const auto converter = screen::converter_for_caller(settings.utf8, [&log](const Failure& why) {
    log.append(0, "pex-host: " + why.message + "; sending code page 437 as it is");
  });
  host::RunSettings run = door_run_settings(call.value(), terminal_rows(output_fd));
  run.patience = patience;

  SteadyLineClock clock;
  const DoorLineSettings line_settings =
      door_line_settings(call.value(), clock, telnet, converter ? &*converter : nullptr);
  DescriptorLine line(input_fd, output_fd, signals);
  DoorTerminal terminal(line, clock, line_settings);
  const int status = serve_door_call(call.value(), run, terminal, log);
  terminal.finish(kDrainBound);
  return status;
}

}  // namespace kx::door
