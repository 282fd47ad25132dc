#include "generator/html_screen.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace kx::news {
namespace {

constexpr char kEscape = '\x1B';

// "<span class=f12>" or "<span class=\"f12 b4\">" for each span, in room
// of a fixed size, so that each is copied whole without a call.
struct SpanTags {
  static constexpr std::size_t kRoom = 24;
  struct Tag {
    std::array<char, kRoom> bytes{};
    std::size_t size = 0;
    std::string_view view() const { return {bytes.data(), size}; }
    constexpr void append(std::string_view text) {
      for (char c : text) bytes[size++] = c;
    }
    constexpr void append_number(int n) {
      if (n >= 10) bytes[size++] = static_cast<char>('0' + n / 10);
      bytes[size++] = static_cast<char>('0' + n % 10);
    }
  };
  std::array<Tag, 1 + 16 * 8> open{};
};
// Made as the program is compiled: every run of the generator would build
// them at its start, whether it writes a page or not.
constexpr SpanTags kSpanTags = [] {
  SpanTags tags;
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      // Unquoted where the value is one word: the page has many of them.
      SpanTags::Tag& tag = tags.open[1 + foreground + 16 * background];
      tag.append("<span class=");
      if (background != 0) tag.append("\"");
      tag.append("f");
      tag.append_number(foreground);
      if (background != 0) {
        tag.append(" b");
        tag.append_number(background);
        tag.append("\"");
      }
      tag.append(">");
    }
  }
  return tags;
}();
// What a span switch may write: a closing tag and an opening one.
constexpr std::size_t kSwitchRoom = 8 + SpanTags::kRoom;
static_assert(HtmlScreen::kCloseTag.size() <= 8);

int background_of(int span) { return (span - 1) / 16; }

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighBits = kOnes * 0x80;

// The bytes that end a run of text: each has a meaning of its own.
constexpr auto kStops = [] {
  std::array<bool, 256> stops{};
  for (char c : {kEscape, '\n', '\r', '\t'}) stops[static_cast<unsigned char>(c)] = true;
  return stops;
}();

}  // namespace

std::uint8_t HtmlScreen::packed(const Attributes& a) {
  return static_cast<std::uint8_t>(a.foreground | a.background << 3 | a.bold << 6 | a.reverse << 7);
}

HtmlScreen::Attributes HtmlScreen::unpacked(std::uint8_t colours) {
  return {static_cast<std::uint8_t>(colours & 7), static_cast<std::uint8_t>(colours >> 3 & 7),
          (colours & 0x40) != 0, (colours & 0x80) != 0};
}

std::uint8_t HtmlScreen::packed_fields(std::uint8_t fields) {
  return static_cast<std::uint8_t>(
      ((fields & kForeground) ? 0x07 : 0) | ((fields & kBackground) ? 0x38 : 0) |
      ((fields & kBold) ? 0x40 : 0) | ((fields & kReverse) ? 0x80 : 0));
}

namespace {

const auto kSpanOfColours = [] {
  std::array<std::uint8_t, 256> spans{};
  for (int colours = 0; colours < 256; ++colours) {
    const HtmlScreen::Attributes a{static_cast<std::uint8_t>(colours & 7),
                                   static_cast<std::uint8_t>(colours >> 3 & 7),
                                   (colours & 0x40) != 0, (colours & 0x80) != 0};
    spans[static_cast<std::size_t>(colours)] = static_cast<std::uint8_t>(HtmlScreen::span_of(a));
  }
  return spans;
}();

}  // namespace

int HtmlScreen::span_of(const Attributes& attributes) {
  int foreground = attributes.foreground + (attributes.bold ? 8 : 0);
  int background = attributes.background;
  if (attributes.reverse) {
    foreground = attributes.background;
    background = attributes.foreground;
  }
  return 1 + foreground + 16 * background;
}

std::string_view HtmlScreen::open_tag(int span) { return kSpanTags.open[span].view(); }

HtmlScreen::HtmlScreen(const WebText& text, TextSink& out, int base)
    : text_(text),
      out_(out),
      base_(base),
      colours_(packed(Attributes{})),
      open_span_(base),
      wanted_(span_of(Attributes{})) {
  set_window(input_.data(), input_.data() + input_.size());
}

void HtmlScreen::drain() {
  take({input_.data(), static_cast<std::size_t>(window_next() - input_.data())});
  set_window(input_.data(), input_.data() + input_.size());
}

void HtmlScreen::overflow(std::string_view text) {
  // An empty text (an empty colour slot) comes here too.
  if (text.empty()) return;
  drain();
  if (text.size() < input_.size())
    write(text);
  else
    take(text);
}

char* HtmlScreen::make_room() {
  drain();
  return window_next();
}

void HtmlScreen::end_spans() {
  drain();
  place_spaces(0);
  switch_span(base_);
}

void HtmlScreen::finish() {
  end_spans();
  flush_html();
}

void HtmlScreen::begin_unsettled() {
  colours_ = packed(Attributes{});
  wanted_ = kSpanOfColours[colours_];
  unset_ = kAllFields;
  used_ = 0;
}

bool HtmlScreen::settle(const Attributes& start) {
  const Attributes assumed;
  if (((used_ & kForeground) && start.foreground != assumed.foreground) ||
      ((used_ & kBold) && start.bold != assumed.bold) ||
      ((used_ & kBackground) && start.background != assumed.background) ||
      ((used_ & kReverse) && start.reverse != assumed.reverse))
    return false;
  const std::uint8_t inherited = packed_fields(unset_);
  colours_ = static_cast<std::uint8_t>((colours_ & ~inherited) | (packed(start) & inherited));
  unset_ = 0;
  wanted_ = kSpanOfColours[colours_];
  return true;
}

void HtmlScreen::emit(std::string_view html) {
  if (html_size_ + html.size() > html_.size()) flush_html();
  std::memcpy(html_.data() + html_size_, html.data(), html.size());
  html_size_ += html.size();
}

void HtmlScreen::emit_spaces(std::size_t count) {
  while (count > 0) {
    if (html_size_ == html_.size()) flush_html();
    const std::size_t n = std::min(count, html_.size() - html_size_);
    std::memset(html_.data() + html_size_, ' ', n);
    html_size_ += n;
    count -= n;
  }
}

void HtmlScreen::flush_html() {
  out_.write({html_.data(), html_size_});
  html_size_ = 0;
}

void HtmlScreen::switch_span(int span) {
  if (span == open_span_) return;
  if (html_size_ + kSwitchRoom > html_.size()) flush_html();
  char* out = html_.data() + html_size_;
  if (open_span_ != base_) {
    std::memcpy(out, "</span> ", 8);
    out += kCloseTag.size();
  }
  if (span != base_) {
    const SpanTags::Tag& tag = kSpanTags.open[static_cast<std::size_t>(span)];
    std::memcpy(out, tag.bytes.data(), SpanTags::kRoom);
    out += tag.size;
  }
  html_size_ = static_cast<std::size_t>(out - html_.data());
  open_span_ = span;
}

void HtmlScreen::place_spaces(int next) {
  if (held_spaces_ == 0) return;
  // Into the span of the text behind them, else into the open one, else
  // into their own; each only where its background is theirs.
  const int background = background_of(held_span_);
  if (next != 0 && background_of(next) == background)
    switch_span(next);
  else if (background_of(open_span_) != background)
    switch_span(held_span_);
  emit_spaces(held_spaces_);
  held_spaces_ = 0;
}

void HtmlScreen::take(std::string_view bytes) {
  const char* next = bytes.data();
  const char* const end = next + bytes.size();
  while (next != end) {
    if (state_ == State::Text) {
      next = take_text(next, end);
      if (next == end) break;
      const char c = *next++;
      if (c == kEscape) {
        if (const char* behind = known_colours(next, end)) {
          next = behind;
          continue;
        }
        state_ = State::Escape;
      } else if (c == '\n') {
        place_spaces(0);
        emit("\n");
        column_ = 0;
      } else if (c == '\t') {
        // To the next tab stop, never beyond the last column.
        int spaces = kTabStop - column_ % kTabStop;
        if (column_ + spaces > kColumns) spaces = kColumns - column_;
        static constexpr char kSpaces[kTabStop] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
        take_text(kSpaces, kSpaces + spaces);
      }
      // A CR takes the cursor back to the first column; the line end that
      // follows it on every line of a bulletin does the same.
      continue;
    }
    const char c = *next++;
    if (c == kEscape) {
      // As on a terminal, an escape begins a new sequence wherever it stands:
      // a sysop's sequence that class colouring cut open is not shown.
      state_ = State::Escape;
      continue;
    }
    if (state_ == State::Escape) {
      if (c == '[') {
        state_ = State::Sequence;
        parameter_count_ = 0;
        in_parameter_ = false;
      } else {
        state_ = State::Text;  // a two-byte sequence: nothing to show
      }
      continue;
    }
    // Parameters and intermediate bytes up to the final byte.
    if (c >= '0' && c <= '9') {
      if (!in_parameter_) {
        if (parameter_count_ < kMaxParameters) parameters_[parameter_count_++] = 0;
        in_parameter_ = true;
      }
      int& value = parameters_[parameter_count_ - 1];
      value = std::min(kLargest, value * 10 + (c - '0'));
    } else if (c == ';') {
      if (!in_parameter_ && parameter_count_ < kMaxParameters) parameters_[parameter_count_++] = 0;
      in_parameter_ = false;
    } else if (static_cast<unsigned char>(c) >= 0x40 && static_cast<unsigned char>(c) <= 0x7E) {
      sequence_end(c);
      state_ = State::Text;
    } else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
      state_ = State::Text;  // no sequence after all; the byte is lost as on a terminal
    }
  }
}

const char* HtmlScreen::take_text(const char* begin, const char* end) {
  while (begin != end && !kStops[static_cast<unsigned char>(*begin)]) {
    used_ |= unset_;
    if (*begin == ' ' && (wanted_ != open_span_ || held_spaces_ != 0)) {
      // Spaces in another colour than the open span's wait for the text
      // behind them on their row.
      if (column_ == kColumns) {
        place_spaces(0);
        emit("\n");
        column_ = 0;
      }
      const char* const stop = begin + std::min(static_cast<std::size_t>(kColumns - column_),
                                                static_cast<std::size_t>(end - begin));
      const char* at = begin;
      while (at != stop && *at == ' ') ++at;
      if (held_spaces_ != 0 && background_of(held_span_) != background_of(wanted_)) place_spaces(0);
      if (held_spaces_ == 0) held_span_ = wanted_;
      held_spaces_ += static_cast<std::size_t>(at - begin);
      column_ += static_cast<int>(at - begin);
      begin = at;
      continue;
    }
    if (held_spaces_ != 0) place_spaces(wanted_);
    if (wanted_ != open_span_) switch_span(wanted_);
    if (column_ == kColumns) {
      emit("\n");
      column_ = 0;
    }
    // Up to the end of the row, or to a byte that is no text, at once.
    const auto room = static_cast<std::size_t>(kColumns - column_);
    const char* const stop = begin + std::min(room, static_cast<std::size_t>(end - begin));
    if (html_size_ + room * WebText::kLongest + 8 > html_.size()) flush_html();
    char* out = html_.data() + html_size_;
    const char* at = begin;
    while (at != stop) {
      // Eight bytes at a time where each stands for itself.
      while (stop - at >= 8) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        if (!WebText::each_itself(word)) break;
        std::memcpy(out, at, sizeof word);
        out += sizeof word;
        at += sizeof word;
      }
      if (at == stop) break;
      const auto byte = static_cast<unsigned char>(*at);
      if (kStops[byte]) break;
      const WebText::Form& form = text_.form(byte);
      std::memcpy(out, form.bytes.data(), form.bytes.size());
      out += form.size;
      ++at;
    }
    html_size_ = static_cast<std::size_t>(out - html_.data());
    column_ += static_cast<int>(at - begin);
    begin = at;
  }
  return begin;
}

namespace {

std::uint64_t little_word(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The place of the first "m" in a word, or 8.
int first_m(std::uint64_t word) {
  const std::uint64_t x = word ^ (kOnes * 'm');
  const std::uint64_t found = (x - kOnes) & ~x & kHighBits;
  return found == 0 ? 8 : std::countr_zero(found) / 8;
}

// The first n bytes of a word.
std::uint64_t first_bytes(std::uint64_t word, int n) {
  return n >= 8 ? word : word & ((std::uint64_t{1} << (8 * n)) - 1);
}

}  // namespace

HtmlScreen::CachedColours& HtmlScreen::cached(std::uint64_t low, std::uint64_t high) {
  std::uint64_t mixed = (low ^ high * 0x9E3779B97F4A7C15) * 0xBF58476D1CE4E5B9;
  mixed ^= mixed >> 31;
  return cache_[mixed % cache_.size()];
}

const char* HtmlScreen::known_colours(const char* next, const char* end) {
  // "[", digits and ";", then "m", all in view: sixteen bytes read as two
  // words where they are, byte by byte at the end of the view.
  if (end - next < 2 || *next != '[') return nullptr;
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  int size = 0;  // "[" to "m"
  if (end - next >= kCachedSequence) {
    low = little_word(next);
    high = little_word(next + 8);
    const int in_low = first_m(low & ~std::uint64_t{0xFF});
    size = in_low < 8 ? in_low + 1 : 8 + first_m(high) + 1;
    if (size > kCachedSequence) return nullptr;
    high = size > 8 ? first_bytes(high, size - 8) : 0;
    low = first_bytes(low, size);
  } else {
    const char* m = next + 1;
    while (m != end && *m != 'm' && m - next < kCachedSequence) ++m;
    if (m == end || *m != 'm') return nullptr;
    size = static_cast<int>(m - next) + 1;
    char padded[kCachedSequence] = {};
    std::memcpy(padded, next, static_cast<std::size_t>(size));
    low = little_word(padded);
    high = little_word(padded + 8);
  }
  CachedColours& entry = cached(low, high);
  if (entry.low != low || entry.high != high) {
    // Parsed as the sequence would be byte by byte.
    const std::string_view parameters(next + 1, static_cast<std::size_t>(size - 2));
    for (char c : parameters) {
      if ((c < '0' || c > '9') && c != ';') return nullptr;
    }
    parameter_count_ = 0;
    in_parameter_ = false;
    for (char c : parameters) {
      if (c == ';') {
        if (!in_parameter_ && parameter_count_ < kMaxParameters)
          parameters_[parameter_count_++] = 0;
        in_parameter_ = false;
        continue;
      }
      if (!in_parameter_) {
        if (parameter_count_ < kMaxParameters) parameters_[parameter_count_++] = 0;
        in_parameter_ = true;
      }
      int& value = parameters_[parameter_count_ - 1];
      value = std::min(kLargest, value * 10 + (c - '0'));
    }
    entry.sets = select_graphic_rendition();
    entry.low = low;
    entry.high = high;
    entry.kept = static_cast<std::uint8_t>(~packed_fields(entry.sets));
    entry.values = static_cast<std::uint8_t>(colours_ & ~entry.kept);
  }
  colours_ = static_cast<std::uint8_t>((colours_ & entry.kept) | entry.values);
  unset_ &= static_cast<std::uint8_t>(~entry.sets);
  wanted_ = kSpanOfColours[colours_];
  return next + size;
}

void HtmlScreen::sequence_end(char final_byte) {
  // Only colours show on the page; the cursor moves of a bulletin (the
  // save and restore at the seams of long lines, the return to the first
  // column in front of the footer) and the clear screen at its start leave
  // the text where it is.
  if (final_byte == 'm') unset_ &= static_cast<std::uint8_t>(~select_graphic_rendition());
}

std::uint8_t HtmlScreen::select_graphic_rendition() {
  if (parameter_count_ == 0) parameters_[parameter_count_++] = 0;
  Attributes attributes = unpacked(colours_);
  std::uint8_t sets = 0;
  for (int i = 0; i < parameter_count_; ++i) {
    const int p = parameters_[i];
    if (p == 0) {
      attributes = Attributes{};
      sets = kAllFields;
    } else if (p == 1 || p == 22) {
      attributes.bold = p == 1;
      sets |= kBold;
    } else if (p == 7 || p == 27) {
      attributes.reverse = p == 7;
      sets |= kReverse;
    } else if ((p >= 30 && p <= 37) || p == 39) {
      attributes.foreground = p == 39 ? Attributes{}.foreground : static_cast<std::uint8_t>(p - 30);
      sets |= kForeground;
    } else if ((p >= 40 && p <= 47) || p == 49) {
      attributes.background = p == 49 ? Attributes{}.background : static_cast<std::uint8_t>(p - 40);
      sets |= kBackground;
    }
  }
  colours_ = packed(attributes);
  wanted_ = kSpanOfColours[colours_];
  return sets;
}

}  // namespace kx::news
