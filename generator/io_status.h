// The generator's failure rule: the first failed file operation leaves its
// error number pending, and from then on every file operation does nothing
// (a write writes nothing, a read yields nothing, a source counts as ended)
// until a guarded operation reports it and the run ends. Threads that read
// and write parts of one bulletin share it: the first failure stops them all.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace kx::news {

class IoStatus {
 public:
  int pending() const { return pending_.load(std::memory_order_relaxed); }
  void fail(int error) {
    int none = 0;
    pending_.compare_exchange_strong(none, error, std::memory_order_relaxed);
  }

 private:
  std::atomic<int> pending_ = 0;
};

struct IoFailure {
  int code;
  std::string location;  // a few words, no "."

  bool operator==(const IoFailure&) const = default;
};

// The result of a guarded step: nothing, or the failure that ends the run.
using Checked = std::optional<IoFailure>;

// The check that follows every guarded operation.
inline Checked guard(const IoStatus& status, std::string_view location) {
  if (status.pending() == 0) return std::nullopt;
  return IoFailure{status.pending(), std::string(location)};
}

}  // namespace kx::news
