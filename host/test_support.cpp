/*
 * Gives the host's tests temporary files, a fixed time zone, a scripted caller and child processes
 * on pipes. A child's constructor spawns the program and keeps the parent's three pipe ends. From
 * then on collect() is the one place that reads its output and errors, and the waiting methods
 * call it in a loop against a deadline of their own. Output therefore grows only while one of them
 * runs, and callers look at it afterwards.
 */
#include "host/test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace kx::host::testing {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
  // mkdtemp replaces the six X's in place, so the pattern has to be a writable string, and
  // afterwards it holds the real path.
  std::string pattern = (fs::temp_directory_path() / "pex-host-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

fs::path ScratchFolder::write(const std::string& name, std::string_view bytes) const {
  fs::path file = path_ / name;
  write_file(file, bytes);
  return file;
}

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A stream that did not open is in a failed state too, so this one check also covers a path that
  // cannot be opened.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened reads as an empty string, so callers cannot tell a missing file
// from an empty one.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void set_file_time(const fs::path& path, std::time_t when) {
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
    throw std::runtime_error("cannot set the time of " + path.string());
  }
}

std::time_t utc_time(int year, int month, int day, int hour, int minute, int second) {
  std::tm fields = {};
  // tm counts years from 1900 and months from 0: March 2024 is stored as 124 and 2. timegm then
  // reads the fields as UTC whatever TZ says.
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  return timegm(&fields);
}

ScopedTimeZone::ScopedTimeZone(const char* zone) {
  // The old value is copied before setenv, which may invalidate the pointer from getenv. With TZ
  // unset, previous_ stays empty, and the destructor then removes the variable instead of setting
  // it to "".
  if (const char* old = std::getenv("TZ")) previous_ = old;
  setenv("TZ", zone, 1);
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (previous_) {
    setenv("TZ", previous_->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

void expect_in_order(std::string_view text, const std::vector<std::string>& pieces) {
  std::size_t from = 0;
  for (const auto& piece : pieces) {
    const std::size_t at = text.find(piece, from);
    ASSERT_NE(at, std::string_view::npos) << "missing, or out of order: \"" << piece << "\"\nin:\n"
                                          << text;
    // The next search starts behind this match, so a piece listed twice must occur twice without
    // overlap.
    from = at + piece.size();
  }
}

std::optional<char> ScriptedTerminal::read_key() {
  if (next_ >= keys_.size()) {
    ++reads_after_end_;
    return std::nullopt;
  }
  return keys_[next_++];
}

void ScriptedTerminal::drop_rest_of_line() {
  if (!line_mode_) return;
  // The increment happens inside the test, so the newline itself is consumed too. With keys
  // "yes\nn" and the 'y' already read, next_ goes from 1 to 4 and the following question gets the
  // 'n'.
  while (next_ < keys_.size() && keys_[next_++] != '\n') {
  }
}

ChildProcess::ChildProcess(const std::vector<std::string>& command,
                           const std::map<std::string, std::string>& environment) {
  // A child that ends before reading its input must not end the test.
  signal(SIGPIPE, SIG_IGN);
  int in_pipe[2], out_pipe[2], err_pipe[2];
  // Close-on-exec keeps the parent's ends out of the child; the copies made by dup2 lose the flag
  // and survive. Otherwise the child would hold the write end of its own input and never see it
  // end.
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0 ||
      pipe2(err_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe2 failed");
  }
  std::map<std::string, std::string> variables = {{"TZ", "UTC"}, {"LC_ALL", "C"}};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text = *entry;
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    // emplace leaves existing names alone, so TZ and LC_ALL from the test's own environment do not
    // replace the two defaults above. Only the caller's map, applied next by assignment, can.
    variables.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
  }
  for (const auto& [name, value] : environment) variables[name] = value;
  std::vector<std::string> env_texts;
  for (const auto& [name, value] : variables) env_texts.push_back(name + "=" + value);
  // Pointers are taken only once env_texts is complete, because a growing vector moves its strings
  // and would leave earlier pointers dangling.
  std::vector<char*> env_pointers;
  for (auto& text : env_texts) env_pointers.push_back(text.data());
  env_pointers.push_back(nullptr);
  std::vector<std::string> args = command;
  std::vector<char*> arg_pointers;
  for (auto& arg : args) arg_pointers.push_back(arg.data());
  arg_pointers.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
  // The program's path is used as given, without a search through PATH, and the command must have
  // at least one word.
  const int spawned = posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, arg_pointers.data(),
                                  env_pointers.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent gives up the child's ends. If it kept the write ends of output and errors, those
  // pipes would never report their end and collect() would never return false.
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  input_ = in_pipe[1];
  output_fd_ = out_pipe[0];
  errors_fd_ = err_pipe[0];
  if (spawned != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot start " + args[0]);
  }
}

ChildProcess::~ChildProcess() {
  close_input();
  // pid_ is -1 once wait_exit() has reaped the child; kill with -1 would signal every process it
  // may reach. The waitpid after the kill leaves no zombie behind.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (output_fd_ >= 0) close(output_fd_);
  if (errors_fd_ >= 0) close(errors_fd_);
}

void ChildProcess::send(std::string_view bytes) {
  while (input_ >= 0 && !bytes.empty()) {
    const ssize_t written = ::write(input_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // With SIGPIPE ignored, a child that has closed its input shows up here as a failed write, and
    // the remaining bytes are dropped silently.
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void ChildProcess::close_input() {
  if (input_ >= 0) close(input_);
  // Resetting to -1 makes a second call harmless, such as the destructor's after run_to_end() has
  // already closed the input.
  input_ = -1;
}

bool ChildProcess::collect(std::chrono::milliseconds timeout) {
  struct pollfd entries[2];
  int count = 0;
  for (int fd : {output_fd_, errors_fd_}) {
    if (fd >= 0) entries[count++] = {fd, POLLIN, 0};
  }
  if (count == 0) return false;
  if (poll(entries, static_cast<nfds_t>(count), static_cast<int>(timeout.count())) <= 0) {
    // A timeout or an interrupted poll still counts as open; the callers check their own
    // deadlines.
    return true;
  }
  for (int i = 0; i < count; ++i) {
    if (entries[i].revents == 0) continue;
    char buffer[4096];
    const ssize_t got = read(entries[i].fd, buffer, sizeof buffer);
    const bool is_output = entries[i].fd == output_fd_;
    if (got > 0) {
      (is_output ? output_ : errors_).append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      // End of file or a real error retires just this pipe, while EINTR leaves it for the next
      // call. Even when the last pipe closes here the result is still true; the next call finds
      // nothing to poll and returns false.
      close(entries[i].fd);
      (is_output ? output_fd_ : errors_fd_) = -1;
    }
  }
  return true;
}

bool ChildProcess::wait_for_output(std::string_view text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The whole output is searched each time, since the text may arrive split over two reads or may
  // already be there from an earlier call.
  while (output_.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !collect(left)) return output_.find(text) != std::string::npos;
  }
  return true;
}

bool ChildProcess::stays_quiet(std::chrono::milliseconds period) {
  // Only standard output counts, not errors. Bytes still unread in the pipe at this moment count
  // as new, so wait for the expected output first.
  const std::size_t before = output_.size();
  const auto deadline = std::chrono::steady_clock::now() + period;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (!collect(left)) {
      // Both pipes closed: nothing more can come, but a wait would have
      // kept the program running.
      std::this_thread::sleep_for(left);
      break;
    }
  }
  return output_.size() == before;
}

std::optional<int> ChildProcess::wait_exit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The pipes are drained before the exit is awaited, because a program blocked on a full pipe
  // would never end. Short slices of 50 ms let the deadline be checked in between.
  while (collect(std::chrono::milliseconds(50))) {
    if (std::chrono::steady_clock::now() > deadline) break;
  }
  for (;;) {
    int status = 0;
    // Asked at least once even when the deadline has passed during the draining. A child still
    // running at the deadline keeps its pid_, and the destructor ends it.
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      pid_ = -1;
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      return std::nullopt;
    }
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

Finished run_to_end(const std::vector<std::string>& command, std::string_view input,
                    const std::map<std::string, std::string>& environment) {
  ChildProcess child(command, environment);
  child.send(input);
  child.close_input();
  Finished finished;
  // This has to come before the copies below, since waiting is what collects the output.
  finished.status = child.wait_exit(std::chrono::seconds(20));
  finished.output = child.output();
  finished.errors = child.errors();
  return finished;
}

std::string without_cr(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '\r') out += c;
  }
  return out;
}

}  // namespace kx::host::testing
