// What pex-host remembers of the topics of the bulletins it has shown: for
// each topic a digest of its bytes, when it first appeared (the bulletin's
// file time when pex-host first saw the topic in it) and when it was last
// seen. It keeps digests, never text, and forgets topics gone for long.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "pex/dos_stamp.h"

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

struct TopicSighting {
  std::time_t first_seen = 0;
  std::time_t last_seen = 0;
  bool operator==(const TopicSighting&) const = default;
};

// Topics that have not been in a shown bulletin for this long are dropped.
inline constexpr std::time_t kForgetTopicsAfter = 90 * 24 * 60 * 60;

class TopicLedger {
 public:
  // The ledger file's text: one "DIGEST FIRST LAST" line per topic (16 hex
  // digits, then two Unix times). A damaged line is skipped, its number
  // (from 1) added to damaged, and costs no other entry.
  static TopicLedger parse(std::string_view text, std::vector<std::size_t>& damaged);
  std::string text() const;

  // Notes the topics of a bulletin last written at file_time and shown at
  // now; gives each topic's first appearance, in the topics' order. Topics
  // gone for kForgetTopicsAfter are forgotten.
  std::vector<std::time_t> note(const std::vector<TopicDigest>& topics, std::time_t file_time,
                                std::time_t now);

  const std::map<TopicDigest, TopicSighting>& entries() const { return entries_; }

 private:
  std::map<TopicDigest, TopicSighting> entries_;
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

// Notes the topics of a bulletin last written at file_time in the ledger and
// picks those new to the caller.
TopicChoice choose_topics(TopicLedger& ledger, const std::vector<TopicDigest>& topics,
                          std::time_t file_time, std::time_t now, const pex::HostStamp& last_login,
                          std::uint32_t call_count);

// The same on the ledger file at path, which every node shares: the update
// never loses another node's entries. Damaged lines of the file are left out
// of the new copy and their numbers added to damaged.
Result<TopicChoice> choose_topics_in_file(const std::string& path,
                                          const std::vector<TopicDigest>& topics,
                                          std::time_t file_time, std::time_t now,
                                          const pex::HostStamp& last_login,
                                          std::uint32_t call_count,
                                          std::vector<std::size_t>& damaged);

}  // namespace kx::topics
