// Both ends of a pipe, for tests that stand in for a screen or a keyboard.
#pragma once

#include <string>
#include <string_view>

namespace kx::testing {

class Pipe {
 public:
  // flags as pipe2(2) takes them, e.g. O_NONBLOCK for drain().
  explicit Pipe(int flags = 0);
  ~Pipe();
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  int read_end() const { return fds_[0]; }
  int write_end() const { return fds_[1]; }
  void close_read();
  void close_write();

  // Writes all of bytes into the pipe.
  void put(std::string_view bytes);
  // What one read hands back; "" at the end or on an error.
  std::string take();
  // Everything there is now; needs a pipe made with O_NONBLOCK.
  std::string drain();

 private:
  int fds_[2] = {-1, -1};
};

}  // namespace kx::testing
