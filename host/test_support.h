// Helpers for the host's tests: scratch folders, a scripted caller, and
// child processes driven through pipes.
#pragma once

#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/caller_terminal.h"

namespace kx::host::testing {

// A fresh folder under the system's temporary folder, removed with the
// object.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder as the host's records spell it: ending in '/'.
  std::string folder() const { return path_.string() + "/"; }
  std::filesystem::path write(const std::string& name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, std::string_view bytes);
std::string read_file(const std::filesystem::path& path);
// Sets a file's last write (and access) time.
void set_file_time(const std::filesystem::path& path, std::time_t when);
// A moment given in UTC.
std::time_t utc_time(int year, int month, int day, int hour, int minute, int second);

// Sets TZ for the test's own process (local time in the calendar
// functions), and puts the old value back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

// Expects the pieces in text one after another (other text may lie
// between them).
void expect_in_order(std::string_view text, const std::vector<std::string>& pieces);

// A caller whose keys come from a script. Line mode behaves like a pipe
// (one line answers one question), otherwise keys arrive one by one.
class ScriptedTerminal final : public CallerTerminal {
 public:
  explicit ScriptedTerminal(std::string keys = "", bool line_mode = false)
      : keys_(std::move(keys)), line_mode_(line_mode) {}

  void write(std::string_view cp437) override { screen_ += cp437; }
  std::optional<char> read_key() override;
  void drop_rest_of_line() override;

  const std::string& screen() const { return screen_; }
  std::size_t keys_left() const { return keys_.size() - next_; }
  int reads_after_end() const { return reads_after_end_; }

 private:
  std::string keys_;
  std::size_t next_ = 0;
  bool line_mode_;
  std::string screen_;
  int reads_after_end_ = 0;
};

// A program run with its standard input, output and error on pipes. The
// environment is the test's, with TZ=UTC and LC_ALL=C unless overridden.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& command,
               const std::map<std::string, std::string>& environment = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void send(std::string_view bytes);
  void close_input();
  // Collects output until text has appeared on standard output; false when
  // the timeout passed first or the program ended without it.
  bool wait_for_output(std::string_view text, std::chrono::milliseconds timeout);
  // True when the program writes nothing more for the period.
  bool stays_quiet(std::chrono::milliseconds period);
  // The exit status once the program has ended; nothing when it was still
  // running after the timeout (it is killed then) or died from a signal.
  std::optional<int> wait_exit(std::chrono::milliseconds timeout);

  const std::string& output() const { return output_; }
  const std::string& errors() const { return errors_; }

 private:
  // Reads what is there, waiting at most timeout; false once both pipes
  // have closed.
  bool collect(std::chrono::milliseconds timeout);

  int pid_ = -1;
  int input_ = -1;
  int output_fd_ = -1;
  int errors_fd_ = -1;
  std::string output_;
  std::string errors_;
};

struct Finished {
  std::optional<int> status;
  std::string output;
  std::string errors;
};

// Runs command with input on its standard input (then closed); a program
// still running after 20 seconds counts as hung.
Finished run_to_end(const std::vector<std::string>& command, std::string_view input,
                    const std::map<std::string, std::string>& environment = {});

// The text with every CR removed, for comparing lines.
std::string without_cr(std::string_view text);

}  // namespace kx::host::testing
