/*
 * Starts a program with posix_spawnp and lets a test drive it: the constructor prepares the
 * environment, the pipes or terminal and an ordered list of descriptor actions, then keeps only
 * the parent's ends. wait_for_output(), stays_quiet() and wait_exit() gather output through
 * collect(), which appends to output_ and errors_ and marks a finished descriptor with -1. pid_ is
 * positive only until the child is reaped; wait_exit() reaps it and records its usage, and the
 * destructor kills and reaps a child that is still there.
 */
#include "testing/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace kx::testing {

namespace {

std::vector<std::string> environment_for(const ChildOptions& options) {
  std::map<std::string, std::string> variables = {{"TZ", "UTC"}, {"LC_ALL", "C"}};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text = *entry;
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    // emplace leaves an existing name alone, so the test's own TZ or LC_ALL cannot replace the
    // defaults, while the assignment below overrides both. With LC_ALL=de_DE.UTF-8 outside, the
    // child still gets C unless the options name LC_ALL.
    variables.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
  }
  for (const auto& [name, value] : options.environment) variables[name] = value;
  std::vector<std::string> texts;
  for (const auto& [name, value] : variables) texts.push_back(name + "=" + value);
  return texts;
}

// The pointers lead into texts, which must stay alive and unchanged until the spawn. The null at
// the end marks the end of the list, as argv and the environment need.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ChildOptions utf8_locale() {
  ChildOptions options;
  options.environment["LC_ALL"] = "C.UTF-8";
  return options;
}

ChildProcess::ChildProcess(const std::vector<std::string>& command, const ChildOptions& options) {
  // A child that ends before reading its input must not end the test.
  ::signal(SIGPIPE, SIG_IGN);
  int in_pipe[2], out_pipe[2], err_pipe[2];
  // Close-on-exec keeps the parent's ends out of the child; the copies made by dup2 below lose the
  // flag and stay open there. A child that inherited the write end of its own input would never
  // see that input end.
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0 ||
      pipe2(err_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe2 failed");
  }
  std::vector<std::string> env_texts = environment_for(options);
  std::vector<char*> env_pointers = pointers_to(env_texts);
  std::vector<std::string> args = command;
  std::vector<char*> arg_pointers = pointers_to(args);

  if (options.terminal_rows) {
    // The near end is read like the pipe; the far end is the child's output.
    const int near = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (near < 0 || grantpt(near) != 0 || unlockpt(near) != 0)
      throw std::runtime_error("no pseudo-terminal");
    const int terminal = open(ptsname(near), O_RDWR | O_NOCTTY | O_CLOEXEC);
    struct termios mode;
    if (terminal < 0 || tcgetattr(terminal, &mode) != 0)
      throw std::runtime_error("no pseudo-terminal");
    // Without raw mode the terminal would turn each LF the child writes into CR LF.
    cfmakeraw(&mode);
    tcsetattr(terminal, TCSANOW, &mode);
    struct winsize size = {};
    size.ws_row = static_cast<unsigned short>(*options.terminal_rows);
    size.ws_col = 80;
    ioctl(near, TIOCSWINSZ, &size);
    close(out_pipe[0]);
    close(out_pipe[1]);
    // The terminal's two ends take the places of the pipe's, so the code below and collect() need
    // no case of their own for it.
    out_pipe[0] = near;
    out_pipe[1] = terminal;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  const bool own_line = options.line_fd || options.terminal;
  short flags = 0;
  if (!options.blocked_signals.empty()) {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signal_number : options.blocked_signals) sigaddset(&blocked, signal_number);
    posix_spawnattr_setsigmask(&attributes, &blocked);
    flags |= POSIX_SPAWN_SETSIGMASK;
  }
  if (options.terminal) {
    // A session leader's first terminal becomes its controlling terminal.
    flags |= POSIX_SPAWN_SETSID;
    // The spawn makes the new session before it runs the file actions, so this open is already
    // done by the session leader.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, options.terminal->c_str(), O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
  } else if (options.line_fd) {
    posix_spawn_file_actions_adddup2(&actions, *options.line_fd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, *options.line_fd, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], STDIN_FILENO);
  }
  // Actions run in the order they were added: a number of 0 here replaces the standard input set
  // above, and a number of 2 is itself replaced by the error pipe below.
  for (const auto& [fd, number] : options.inherited) {
    posix_spawn_file_actions_adddup2(&actions, fd, number);
  }
  if (own_line) {
    // Standard output is the line itself.
  } else if (options.lost_output == ChildOptions::LostOutput::Closed) {
    posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
  } else if (options.lost_output == ChildOptions::LostOutput::BrokenPipe) {
    // Closed before the child starts, so that its first write fails.
    close(out_pipe[0]);
    out_pipe[0] = -1;
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  } else if (options.output_file) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.output_file->c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  } else {
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  }
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
  posix_spawnattr_setflags(&attributes, flags);
  // command must have at least one element. The result is an error number, or 0 for success, and
  // is looked at only after the child's ends are closed.
  const int spawned = posix_spawnp(&pid_, args[0].c_str(), &actions, &attributes,
                                   arg_pointers.data(), env_pointers.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent gives up its copies of the child's ends. While it held a write end itself, reading
  // would never report the end of the output.
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  input_ = in_pipe[1];
  output_fd_ = out_pipe[0];
  errors_fd_ = err_pipe[0];
  if (own_line) {
    // The test talks to the child through the line's other end.
    close_input();
    close(output_fd_);
    output_fd_ = -1;
  }
  if (spawned != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot start " + args[0]);
  }
}

ChildProcess::~ChildProcess() {
  close_input();
  // The test also matters for -1: kill would then signal every process it may, and waitpid would
  // wait for any child.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (output_fd_ >= 0) close(output_fd_);
  if (errors_fd_ >= 0) close(errors_fd_);
}

void ChildProcess::signal(int signal_number) {
  if (pid_ > 0) kill(pid_, signal_number);
}

// Blocks while the pipe is full, and collects no output in the meantime.
void ChildProcess::send(std::string_view bytes) {
  while (input_ >= 0 && !bytes.empty()) {
    const ssize_t written = ::write(input_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // With SIGPIPE ignored, a child that has closed its input shows up here as a failed write, and
    // the remaining bytes are dropped without a report.
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void ChildProcess::close_input() {
  if (input_ >= 0) close(input_);
  // The -1 lets close_input() be called again and makes a later send() do nothing.
  input_ = -1;
}

// True means only that a pipe is still open: a timeout or an interrupted poll gives true as well,
// so callers loop and keep their own deadline.
bool ChildProcess::collect(std::chrono::milliseconds timeout) {
  struct pollfd entries[2];
  int count = 0;
  for (int fd : {output_fd_, errors_fd_}) {
    if (fd >= 0) entries[count++] = {fd, POLLIN, 0};
  }
  if (count == 0) return false;
  if (poll(entries, static_cast<nfds_t>(count), static_cast<int>(timeout.count())) <= 0) {
    return true;
  }
  for (int i = 0; i < count; ++i) {
    // A hang-up sets revents even when no data is left, and the read below then finds the end.
    if (entries[i].revents == 0) continue;
    char buffer[4096];
    // One read for each ready descriptor; what exceeds 4096 bytes stays for the next call.
    const ssize_t got = read(entries[i].fd, buffer, sizeof buffer);
    const bool is_output = entries[i].fd == output_fd_;
    if (got > 0) {
      (is_output ? output_ : errors_).append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      // A pseudo-terminal reports its end as EIO.
      close(entries[i].fd);
      (is_output ? output_fd_ : errors_fd_) = -1;
    }
  }
  return true;
}

bool ChildProcess::wait_for_output(std::string_view text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Searches everything collected so far, so text that came before this call counts too.
  while (output_.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !collect(left)) return output_.find(text) != std::string::npos;
  }
  return true;
}

// Only standard output counts; what arrives on standard error is collected but does not break the
// quiet.
bool ChildProcess::stays_quiet(std::chrono::milliseconds period) {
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
  // Draining comes before waiting, since a child blocked on a full pipe could not end. The slices
  // of 50 ms let the deadline be checked even when the child writes nothing.
  while (collect(std::chrono::milliseconds(50))) {
    if (std::chrono::steady_clock::now() > deadline) break;
  }
  for (;;) {
    int status = 0;
    struct rusage usage = {};
    // Tried at least once, even past the deadline, so a child that has already ended still gives
    // its status.
    const pid_t done = wait4(pid_, &status, WNOHANG, &usage);
    if (done == pid_) {
      // Once reaped, the number may be given to another process, so signal() and the destructor
      // must no longer use it.
      pid_ = -1;
      peak_kib_ = usage.ru_maxrss;
      auto microseconds = [](const timeval& time) {
        return std::chrono::seconds(time.tv_sec) + std::chrono::microseconds(time.tv_usec);
      };
      processor_time_ = microseconds(usage.ru_utime) + microseconds(usage.ru_stime);
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      // Death by a signal and a timeout both return nothing, but only here is pid() -1 afterwards.
      return std::nullopt;
    }
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

Finished run_to_end(const std::vector<std::string>& command, std::string_view input,
                    const ChildOptions& options) {
  ChildProcess child(command, options);
  child.send(input);
  // A program that reads to the end of its input would otherwise wait until the timeout.
  child.close_input();
  Finished finished;
  // Must come before the copies below, as it collects the output and sets the usage figures. After
  // a timeout the status stays empty and child's destructor kills the program.
  finished.status = child.wait_exit(std::chrono::seconds(20));
  finished.output = child.output();
  finished.errors = child.errors();
  finished.peak_kib = child.peak_kib();
  finished.processor_time = child.processor_time();
  return finished;
}

}  // namespace kx::testing
