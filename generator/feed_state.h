// What the last run put into the feed, kept beside news.txt in
// "KX-Feed.DAT": for each topic the digest that tells it from the others
// (its key), the digest of its text and when that text first appeared; for
// the feed its settings' digest and its time. One line each, text:
//
//   KX-Feed 1
//   KEY DIGEST UPDATED
//   feed SETTINGS UPDATED
//
// digests in 16 hexadecimal digits, times in seconds since 1970 (UTC). The
// feed's line may stand anywhere behind the first; it is written last, once
// every topic is known.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "generator/file_system.h"
#include "generator/io_status.h"
#include "generator/text_sink.h"

namespace kx::news {

inline constexpr std::string_view kFeedStateName = "KX-Feed.DAT";

struct TopicMark {
  std::uint64_t key;
  std::uint64_t digest;
  std::int64_t updated;
};

struct FeedState {
  bool found = false;  // a state was read: this is not the feed's first run
  std::uint64_t settings = 0;
  std::int64_t updated = 0;
  std::vector<TopicMark> topics;  // by key

  // The topic of key, or none.
  const TopicMark* find(std::uint64_t key) const;
};

// Reads the state; without a file, or with a file of another kind, it is
// empty, and a damaged line is left out. A failed read or close is a
// failure.
Checked read_feed_state(FileSystem& files, FeedState& state);

void write_feed_state_head(TextSink& out);
void write_topic_mark(const TopicMark& mark, TextSink& out);
void write_feed_state_end(std::uint64_t settings, std::int64_t updated, TextSink& out);

}  // namespace kx::news
