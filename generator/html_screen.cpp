#include "generator/html_screen.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace kx::news {
namespace {

constexpr char kEscape = '\x1B';

// "<span class=f12>" or "<span class=\"f12 b4\">" for each span.
struct SpanTags {
  std::array<std::string, 1 + 16 * 8> open;
  SpanTags() {
    for (int background = 0; background < 8; ++background) {
      for (int foreground = 0; foreground < 16; ++foreground) {
        // Unquoted where the value is one word: the page has many of them.
        std::string tag = "<span class=";
        if (background != 0)
          tag += "\"f" + std::to_string(foreground) + " b" + std::to_string(background) + "\"";
        else
          tag += "f" + std::to_string(foreground);
        open[1 + foreground + 16 * background] = tag + ">";
      }
    }
  }
};
const SpanTags kSpanTags;

int background_of(int span) { return (span - 1) / 16; }

// The bytes that end a run of text: each has a meaning of its own.
constexpr auto kStops = [] {
  std::array<bool, 256> stops{};
  for (char c : {kEscape, '\n', '\r', '\t'}) stops[static_cast<unsigned char>(c)] = true;
  return stops;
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

std::string_view HtmlScreen::open_tag(int span) { return kSpanTags.open[span]; }

HtmlScreen::HtmlScreen(const WebText& text, TextSink& out, int base)
    : text_(text), out_(out), base_(base), open_span_(base), wanted_(span_of(attributes_)) {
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
  attributes_ = Attributes{};
  wanted_ = span_of(attributes_);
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
  if (unset_ & kForeground) attributes_.foreground = start.foreground;
  if (unset_ & kBold) attributes_.bold = start.bold;
  if (unset_ & kBackground) attributes_.background = start.background;
  if (unset_ & kReverse) attributes_.reverse = start.reverse;
  unset_ = 0;
  wanted_ = span_of(attributes_);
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
  if (open_span_ != base_) emit(kCloseTag);
  if (span != base_) emit(kSpanTags.open[span]);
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
    place_spaces(wanted_);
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
    for (; at != stop; ++at) {
      const auto byte = static_cast<unsigned char>(*at);
      if (kStops[byte]) break;
      const WebText::Form& form = text_.form(byte);
      std::memcpy(out, form.bytes.data(), form.bytes.size());
      out += form.size;
    }
    html_size_ = static_cast<std::size_t>(out - html_.data());
    column_ += static_cast<int>(at - begin);
    begin = at;
  }
  return begin;
}

const char* HtmlScreen::known_colours(const char* next, const char* end) {
  // "[", digits and ";", then "m", all in view.
  if (end - next < 2 || *next != '[') return nullptr;
  const char* stop = next + 1;
  const char* const limit = next + std::min<std::ptrdiff_t>(end - next, kCachedSequence);
  while (stop != limit && ((*stop >= '0' && *stop <= '9') || *stop == ';')) ++stop;
  if (stop == limit || *stop != 'm') return nullptr;
  const auto size = static_cast<std::size_t>(stop - next - 1);
  const std::string_view parameters(next + 1, size);
  const std::uint8_t before = packed(attributes_);
  CachedColours& cached =
      cache_[(size * 31 +
              static_cast<unsigned char>(parameters.empty() ? 0 : parameters.back()) * 7 + before) %
             cache_.size()];
  if (cached.size != size || cached.before != before ||
      std::memcmp(cached.parameters.data(), parameters.data(), size) != 0) {
    // Parsed as the sequence would be byte by byte.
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
    cached.sets = select_graphic_rendition();
    std::memcpy(cached.parameters.data(), parameters.data(), size);
    cached.size = static_cast<std::uint8_t>(size);
    cached.before = before;
    cached.after = attributes_;
  }
  attributes_ = cached.after;
  unset_ &= static_cast<std::uint8_t>(~cached.sets);
  wanted_ = span_of(attributes_);
  return stop + 1;
}

std::uint8_t HtmlScreen::packed(const Attributes& a) {
  return static_cast<std::uint8_t>(a.foreground | a.background << 3 | a.bold << 6 | a.reverse << 7);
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
  std::uint8_t sets = 0;
  for (int i = 0; i < parameter_count_; ++i) {
    const int p = parameters_[i];
    if (p == 0) {
      attributes_ = Attributes{};
      sets = kAllFields;
    } else if (p == 1 || p == 22) {
      attributes_.bold = p == 1;
      sets |= kBold;
    } else if (p == 7 || p == 27) {
      attributes_.reverse = p == 7;
      sets |= kReverse;
    } else if ((p >= 30 && p <= 37) || p == 39) {
      attributes_.foreground =
          p == 39 ? Attributes{}.foreground : static_cast<std::uint8_t>(p - 30);
      sets |= kForeground;
    } else if ((p >= 40 && p <= 47) || p == 49) {
      attributes_.background =
          p == 49 ? Attributes{}.background : static_cast<std::uint8_t>(p - 40);
      sets |= kBackground;
    }
  }
  wanted_ = span_of(attributes_);
  return sets;
}

}  // namespace kx::news
