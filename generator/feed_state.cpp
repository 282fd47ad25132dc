#include "generator/feed_state.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

#include "generator/source_file.h"
#include "generator/web_texts.h"

namespace kx::news {
namespace {

constexpr std::string_view kHead = "KX-Feed 1";
constexpr std::string_view kFeedWord = "feed ";

template <class Number>
std::optional<Number> number_in(std::string_view& text, int base) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc{} || end == text.data()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  if (!text.empty() && text.front() != ' ') return std::nullopt;
  if (!text.empty()) text.remove_prefix(1);
  return value;
}

// "DIGEST DIGEST TIME" with nothing behind it.
std::optional<TopicMark> mark_in(std::string_view text) {
  const auto key = number_in<std::uint64_t>(text, 16);
  const auto digest = number_in<std::uint64_t>(text, 16);
  const auto updated = number_in<std::int64_t>(text, 10);
  if (!key || !digest || !updated || !text.empty()) return std::nullopt;
  return TopicMark{*key, *digest, *updated};
}

}  // namespace

const TopicMark* FeedState::find(std::uint64_t key) const {
  const auto found_at = std::lower_bound(
      topics.begin(), topics.end(), key,
      [](const TopicMark& mark, std::uint64_t wanted) { return mark.key < wanted; });
  return found_at != topics.end() && found_at->key == key ? &*found_at : nullptr;
}

Checked read_feed_state(FileSystem& files, FeedState& state) {
  state = FeedState{};
  Opened<InputFile> opened = files.open_own_file(kFeedStateName);
  if (opened.error) return std::nullopt;
  IoStatus status;
  SourceFile source(std::move(opened.file), status);
  Line line;
  source.read_line(line);
  if (line.view() == kHead) {
    while (!source.at_end()) {
      source.read_line(line);
      std::string_view text = line.view();
      if (text.starts_with(kFeedWord)) {
        text.remove_prefix(kFeedWord.size());
        const auto settings = number_in<std::uint64_t>(text, 16);
        const auto updated = number_in<std::int64_t>(text, 10);
        if (!settings || !updated || !text.empty()) continue;
        state.found = true;
        state.settings = *settings;
        state.updated = *updated;
      } else if (const std::optional<TopicMark> mark = mark_in(text)) {
        state.topics.push_back(*mark);
      }
    }
  }
  source.close();
  if (auto failure = guard(status, web_texts::kReadingState)) return failure;
  std::stable_sort(state.topics.begin(), state.topics.end(),
                   [](const TopicMark& a, const TopicMark& b) { return a.key < b.key; });
  // Of a key written twice (by hand), the first stays.
  state.topics.erase(
      std::unique(state.topics.begin(), state.topics.end(),
                  [](const TopicMark& a, const TopicMark& b) { return a.key == b.key; }),
      state.topics.end());
  return std::nullopt;
}

void write_feed_state_head(TextSink& out) {
  out.write(kHead);
  out.write("\n");
}

void write_topic_mark(const TopicMark& mark, TextSink& out) {
  // For each topic of a large source: digits without a call to format them.
  char text[64];
  char* end = text;
  auto hex = [&end](std::uint64_t value) {
    for (int shift = 60; shift >= 0; shift -= 4) *end++ = "0123456789abcdef"[(value >> shift) & 15];
    *end++ = ' ';
  };
  hex(mark.key);
  hex(mark.digest);
  end = std::to_chars(end, text + sizeof text, mark.updated).ptr;
  *end++ = '\n';
  out.write({text, static_cast<std::size_t>(end - text)});
}

void write_feed_state_end(std::uint64_t settings, std::int64_t updated, TextSink& out) {
  char text[80];
  const int n =
      std::snprintf(text, sizeof text, "%s%016llx %lld\n", kFeedWord.data(),
                    static_cast<unsigned long long>(settings), static_cast<long long>(updated));
  out.write({text, static_cast<std::size_t>(n)});
}

}  // namespace kx::news
