// Which of a bulletin's topics are new to a caller: each topic is known by a
// digest of its bytes, and the callers' state keeps when each first
// appeared (the bulletin's file time when pex-host first saw the topic in
// it). It keeps digests, never text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "pex/dos_stamp.h"
#include "state/caller_state.h"

namespace kx::topics {

using TopicDigest = std::uint64_t;

// Digests a topic's bytes piece by piece.
class TopicDigester {
 public:
  void add(std::string_view bytes);
  TopicDigest digest() const { return state_; }

 private:
  std::uint64_t state_ = 14695981039346656037u;
};

// Whether a topic that first appeared at first_seen is new to a caller whose
// last login was last_login (all zero: never) and who has call_count calls:
// as for the whole bulletin, a topic of the very second of the login counts
// as new, and so does every topic for a caller without calls.
bool topic_is_new(std::time_t first_seen, const pex::HostStamp& last_login,
                  std::uint32_t call_count);

// Which of a bulletin's topics a caller is shown.
struct TopicChoice {
  std::vector<bool> shown;  // in the topics' order
  std::size_t left_out = 0;
};

// Notes the topics of a bulletin last written at file_time and shown at now
// in the callers' state, and picks those new to the caller.
Result<TopicChoice> choose_topics(state::CallerState& state, const std::vector<TopicDigest>& topics,
                                  std::time_t file_time, std::time_t now,
                                  const pex::HostStamp& last_login, std::uint32_t call_count);

}  // namespace kx::topics
