#include "generator/feed_state.h"

#include <algorithm>
#include <array>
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

// The value of each hexadecimal digit, 16 for any other byte.
constexpr auto kHexDigits = [] {
  std::array<std::uint8_t, 256> digits{};
  digits.fill(16);
  for (int c = '0'; c <= '9'; ++c) digits[c] = static_cast<std::uint8_t>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c) digits[c] = static_cast<std::uint8_t>(c - 'a' + 10);
  for (int c = 'A'; c <= 'F'; ++c) digits[c] = static_cast<std::uint8_t>(c - 'A' + 10);
  return digits;
}();

// Sixteen hexadecimal digits, as this program writes a digest, or none.
std::optional<std::uint64_t> sixteen_digits(std::string_view text) {
  std::uint64_t value = 0;
  std::uint8_t any_other = 0;
  for (std::size_t i = 0; i < 16; ++i) {
    const std::uint8_t digit = kHexDigits[static_cast<unsigned char>(text[i])];
    any_other |= digit;
    value = value << 4 | (digit & 15);
  }
  if (any_other & 16) return std::nullopt;
  return value;
}

// "DIGEST DIGEST TIME" with nothing behind it.
std::optional<TopicMark> mark_in(std::string_view text) {
  // As this program writes it: each digest in sixteen digits.
  if (text.size() > 34 && text[16] == ' ' && text[33] == ' ') {
    const auto key = sixteen_digits(text);
    const auto digest = sixteen_digits(text.substr(17));
    std::string_view rest = text.substr(34);
    const auto updated = number_in<std::int64_t>(rest, 10);
    if (key && digest && updated && rest.empty()) return TopicMark{*key, *digest, *updated};
  }
  const auto key = number_in<std::uint64_t>(text, 16);
  const auto digest = number_in<std::uint64_t>(text, 16);
  const auto updated = number_in<std::int64_t>(text, 10);
  if (!key || !digest || !updated || !text.empty()) return std::nullopt;
  return TopicMark{*key, *digest, *updated};
}

// A stable sort by key, a byte of it at a time from the lowest: a state
// holds a mark for every topic of a large source, in the order of the source.
void sort_by_key(std::vector<TopicMark>& marks) {
  std::vector<TopicMark> sorted(marks.size());
  for (int shift = 0; shift < 64; shift += 8) {
    std::array<std::size_t, 257> starts{};
    for (const TopicMark& mark : marks) ++starts[((mark.key >> shift) & 0xFF) + 1];
    // A byte that all keys share moves nothing.
    if (std::find(starts.begin() + 1, starts.end(), marks.size()) != starts.end()) continue;
    for (std::size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
    for (const TopicMark& mark : marks) sorted[starts[(mark.key >> shift) & 0xFF]++] = mark;
    marks.swap(sorted);
  }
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
  if (!source.at_end() && source.next_line().text == kHead) {
    while (!source.at_end()) {
      std::string_view text = source.next_line().text;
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
  sort_by_key(state.topics);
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
