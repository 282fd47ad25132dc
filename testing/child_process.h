// A program run as a child with its standard input, output and error on
// pipes, as a user or a BBS would start it.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::testing {

struct ChildOptions {
  // Added to the test's environment, which gets TZ=UTC and LC_ALL=C unless
  // these name them.
  std::map<std::string, std::string> environment;
  // Standard output goes to this file (created or emptied) instead of a pipe.
  std::optional<std::string> output_file;
  // Standard input and output are this descriptor (one end of a socket
  // pair, say) instead of pipes; standard error stays a pipe.
  std::optional<int> line_fd;
  // Standard input and output are this terminal, opened in a new session so
  // that it is the child's controlling terminal, as a BBS starts a door.
  std::optional<std::string> terminal;
  // Descriptors handed on: the test's descriptor, and its number in the
  // child.
  std::vector<std::pair<int, int>> inherited;
  // Or nowhere: closed, or a pipe that nobody reads any more.
  enum class LostOutput { No, Closed, BrokenPipe };
  LostOutput lost_output = LostOutput::No;
  // Standard output goes to a pseudo-terminal of this many rows (80
  // columns, bytes passed as they are) instead of a pipe.
  std::optional<int> terminal_rows;
  // Signals blocked from the child's start, as a parent's thread that
  // blocked them hands them on.
  std::vector<int> blocked_signals;
};

// A child whose locale is UTF-8, as on most terminals today.
ChildOptions utf8_locale();

class ChildProcess {
 public:
  // command[0] without a '/' is looked for in PATH.
  explicit ChildProcess(const std::vector<std::string>& command, const ChildOptions& options = {});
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

  // Sends a signal to the child while it runs.
  void signal(int signal_number);
  // Its process id while it runs (for a look into /proc), or -1.
  int pid() const { return pid_; }

  const std::string& output() const { return output_; }
  const std::string& errors() const { return errors_; }
  // The child's peak resident memory, known once it has ended.
  long peak_kib() const { return peak_kib_; }
  // Its user and system time, known once it has ended.
  std::chrono::microseconds processor_time() const { return processor_time_; }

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
  long peak_kib_ = 0;
  std::chrono::microseconds processor_time_{0};
};

struct Finished {
  std::optional<int> status;
  std::string output;
  std::string errors;
  long peak_kib = 0;
  std::chrono::microseconds processor_time{0};
};

// Runs command with input on its standard input (then closed); a program
// still running after 20 seconds counts as hung.
Finished run_to_end(const std::vector<std::string>& command, std::string_view input = {},
                    const ChildOptions& options = {});

}  // namespace kx::testing
