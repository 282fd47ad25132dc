// The caller's screen as a web page shows it. The bytes of "News.Ans" (code
// page 437 with ANSI sequences) come in as into any bulletin; the text of
// an HTML <pre> goes out: rows of at most 80 columns, as the caller's
// terminal wraps them, and each stretch of one colour in a span whose
// classes name the colour (html_page.h has their rules).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "generator/text_sink.h"
#include "generator/web_text.h"

namespace kx::news {

class HtmlScreen final : public TextSink {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kTabStop = 8;

  // text and out must outlive the screen.
  HtmlScreen(const WebText& text, TextSink& out);
  HtmlScreen(const HtmlScreen&) = delete;
  HtmlScreen& operator=(const HtmlScreen&) = delete;

  // Turns what is still held into HTML and closes the open span.
  void finish();

 protected:
  void overflow(std::string_view text) override;
  char* make_room() override;

 private:
  enum class State : std::uint8_t { Text, Escape, Sequence };
  struct Attributes {
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
    bool bold = false;
    bool reverse = false;
  };

  void drain();
  void take(std::string_view bytes);
  // A colour sequence whose parameters stand behind the ESC in view, worked
  // out once for each state it meets; returns where it ends, or none.
  const char* known_colours(const char* next, const char* end);
  static std::uint8_t packed(const Attributes& attributes);
  // Takes text up to the first byte that is none; returns where it stopped.
  const char* take_text(const char* begin, const char* end);
  void sequence_end(char final_byte);
  void select_graphic_rendition();
  // The span that the next character needs: 0 for the plain colours, else
  // 1 + foreground (0 to 15) + 16 * background (0 to 7).
  int wanted_span() const;
  void switch_span(int span);
  void emit(std::string_view html);
  void flush_html();

  const WebText& text_;
  TextSink& out_;
  State state_ = State::Text;
  Attributes attributes_;
  int open_span_ = 0;
  int wanted_ = 0;  // wanted_span() of attributes_
  int column_ = 0;
  // The parameters of an escape sequence, each at most kLargest.
  static constexpr int kMaxParameters = 16;
  static constexpr int kLargest = 9999;
  std::array<int, kMaxParameters> parameters_{};
  int parameter_count_ = 0;
  bool in_parameter_ = false;

  // "[", the parameters and "m" of the colour sequences met so far.
  static constexpr std::ptrdiff_t kCachedSequence = 16;
  struct CachedColours {
    std::array<char, kCachedSequence> parameters{};
    std::uint8_t size = 0xFF;
    std::uint8_t before = 0;
    Attributes after;
  };
  std::array<CachedColours, 64> cache_{};

  std::array<char, 16 * 1024> input_;
  std::array<char, 16 * 1024> html_;
  std::size_t html_size_ = 0;
};

}  // namespace kx::news
