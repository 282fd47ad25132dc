#include "generator/html_screen.h"

#include <cstring>
#include <string>

namespace kx::news {
namespace {

constexpr char kEscape = '\x1B';

// "<span class=f12>" or "<span class=\"f12 b4\">" for each span of
// HtmlScreen::wanted_span().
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
constexpr std::string_view kCloseSpan = "</span>";

// The bytes that end a run of text: each has a meaning of its own.
constexpr auto kStops = [] {
  std::array<bool, 256> stops{};
  for (char c : {kEscape, '\n', '\r', '\t'}) stops[static_cast<unsigned char>(c)] = true;
  return stops;
}();

}  // namespace

HtmlScreen::HtmlScreen(const WebText& text, TextSink& out) : text_(text), out_(out) {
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

void HtmlScreen::finish() {
  drain();
  switch_span(0);
  flush_html();
}

void HtmlScreen::emit(std::string_view html) {
  if (html_size_ + html.size() > html_.size()) flush_html();
  std::memcpy(html_.data() + html_size_, html.data(), html.size());
  html_size_ += html.size();
}

void HtmlScreen::flush_html() {
  out_.write({html_.data(), html_size_});
  html_size_ = 0;
}

int HtmlScreen::wanted_span() const {
  int foreground = attributes_.foreground + (attributes_.bold ? 8 : 0);
  int background = attributes_.background;
  if (attributes_.reverse) {
    foreground = attributes_.background;
    background = attributes_.foreground;
  }
  if (foreground == 7 && background == 0) return 0;
  return 1 + foreground + 16 * background;
}

void HtmlScreen::switch_span(int span) {
  if (span == open_span_) return;
  if (open_span_ != 0) emit(kCloseSpan);
  if (span != 0) emit(kSpanTags.open[span]);
  open_span_ = span;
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
    select_graphic_rendition();
    std::memcpy(cached.parameters.data(), parameters.data(), size);
    cached.size = static_cast<std::uint8_t>(size);
    cached.before = before;
    cached.after = attributes_;
  }
  attributes_ = cached.after;
  wanted_ = wanted_span();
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
  if (final_byte == 'm') select_graphic_rendition();
}

void HtmlScreen::select_graphic_rendition() {
  if (parameter_count_ == 0) parameters_[parameter_count_++] = 0;
  for (int i = 0; i < parameter_count_; ++i) {
    const int p = parameters_[i];
    if (p == 0) {
      attributes_ = Attributes{};
    } else if (p == 1) {
      attributes_.bold = true;
    } else if (p == 22) {
      attributes_.bold = false;
    } else if (p == 7) {
      attributes_.reverse = true;
    } else if (p == 27) {
      attributes_.reverse = false;
    } else if (p >= 30 && p <= 37) {
      attributes_.foreground = static_cast<std::uint8_t>(p - 30);
    } else if (p == 39) {
      attributes_.foreground = Attributes{}.foreground;
    } else if (p >= 40 && p <= 47) {
      attributes_.background = static_cast<std::uint8_t>(p - 40);
    } else if (p == 49) {
      attributes_.background = Attributes{}.background;
    }
  }
  wanted_ = wanted_span();
}

}  // namespace kx::news
