// The host's services for one run of a module, in C++ terms. Everything a
// module hands over is untrusted: texts arrive already bounded, and the
// session checks names and sizes itself.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "module_host/host_log.h"
#include "screen/caller_screen.h"
#include "topics/new_topics.h"

namespace kx::host {

// The value find_first gives when nothing matches (DOS: no more files).
inline constexpr int kNoMatch = 18;
// The value show_file gives when it showed nothing.
inline constexpr int kNotShown = 1;

// What the module did with the caller, for the run's line in the log.
struct SessionConduct {
  bool showed_file = false;
  bool asked = false;
  bool answer = false;
  int log_lines = 0;
};

class HostSession {
 public:
  // textfile_dir ends in '/'. ascii: the caller gets .asc display files.
  HostSession(screen::CallerScreen& screen, HostLog& log, std::string textfile_dir, bool ascii);

  void print(std::string_view text);
  void set_colour(unsigned char attribute);
  // 0 and record filled when path names a regular file (its last part
  // matched ignoring letter case); kNoMatch otherwise.
  int find_first(std::string_view path, unsigned char* record);
  // destination holds limit + 1 bytes; a missing file or key gives "".
  void read_ini_value(std::string_view path, std::string_view key, char* destination, int limit);
  void log(int level, std::string_view message);
  // Shows name.ans (or name.asc for an ASCII caller, or when only that
  // exists) from the text-file folder: 0 when shown, kNotShown when there is
  // no such file or name is no plain file name. A display file that exists
  // but cannot be read (a folder or a FIFO of that name, a failed read) is
  // not shown either, and counts as a failure of the run: it is logged and
  // kept in display_error().
  int show_file(std::string_view name);
  bool ask_yes_no(bool default_yes);
  // Ends the run: every later call is ignored and counted.
  void exit();

  // From now on a bulletin as kx-news writes it shows its preamble, the
  // topics new to the caller and its footer, with a line that says how many
  // older topics were left out and how to see them (A at the closing
  // pause). Every topic shows when the caller said yes to the question, and
  // a file whose topics cannot be told apart shows whole.
  void show_new_topics_only(topics::NewTopicsOnly settings) { new_topics_ = std::move(settings); }

  bool ended() const { return ended_; }
  const SessionConduct& conduct() const { return conduct_; }
  int calls_after_exit() const { return calls_after_exit_; }
  // Display files that could not be shown, and why the last one was not.
  int display_failures() const { return display_failures_; }
  const Failure& display_error() const { return display_error_; }

 private:
  // False, counting the call, once the run has ended.
  bool accepting();
  int show_display_file(const std::string& path);
  // Shows the file from its start.
  int show_whole(int fd, const std::string& path);
  int display_failed(const std::string& path, const Failure& reason);

  screen::CallerScreen& screen_;
  HostLog& log_;
  std::string textfile_dir_;
  bool ascii_;
  std::optional<topics::NewTopicsOnly> new_topics_;
  bool ended_ = false;
  SessionConduct conduct_;
  int calls_after_exit_ = 0;
  int display_failures_ = 0;
  Failure display_error_;
};

// True when name may be shown from the text-file folder: not empty, no
// folder part ('/' or '\'), no "..".
bool is_plain_display_name(std::string_view name);

}  // namespace kx::host
