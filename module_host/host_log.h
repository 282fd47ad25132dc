// The host's log: one timestamped line per entry, appended to a file.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "common/result.h"

namespace kx::host {

// "YYYY-MM-DD HH:MM:SS [level] message" in local time, with a line end.
// Control bytes in the message become blanks, so an entry is always one
// line.
std::string format_log_line(std::time_t when, int level, std::string_view message);

class HostLog {
 public:
  explicit HostLog(std::string path) : path_(std::move(path)) {}

  // Appends one line stamped with the current time; false when the file
  // could not take it, which counts the line as lost and keeps the reason in
  // last_error(). Only a regular file is a log: a FIFO, a device or a folder
  // is refused at once.
  bool append(int level, std::string_view message);

  const std::string& path() const { return path_; }
  // The lines lost so far: whoever ends the run tells of them once.
  int lost_lines() const { return lost_lines_; }
  const Failure& last_error() const { return last_error_; }

 private:
  bool write_line(const std::string& line);

  std::string path_;
  int lost_lines_ = 0;
  Failure last_error_;
};

}  // namespace kx::host
