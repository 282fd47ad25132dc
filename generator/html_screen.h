// The caller's screen as a web page shows it. The bytes of "News.Ans" (code
// page 437 with ANSI sequences) come in as into any bulletin; the text of
// an HTML <pre> goes out: rows of at most 80 columns, as the caller's
// terminal wraps them, and each stretch of one colour in a span whose
// classes name the colour (html_page.h has their rules).
//
// The markup is kept small, since a bulletin coloured by character class
// changes its colour every few characters: the text in the screen's base
// colour (the one most of it shows in) needs no span, the page giving that
// colour to the whole screen; and a space, which shows only its background,
// goes with the text behind it (or before it) where their backgrounds
// agree. No span reaches across the start of a topic, so that each topic's
// markup depends only on the colours in force when it begins: the topics
// can be made in ranges, on several threads.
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

  struct Attributes {
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
    bool bold = false;
    bool reverse = false;
    bool operator==(const Attributes&) const = default;
  };

  // The span of a colour: 1 + foreground (0 to 15, bold making it bright)
  // + 16 * background (0 to 7), reverse taken into account.
  static int span_of(const Attributes& attributes);
  static constexpr int kPlainSpan = 1 + 7;  // grey on black: the page's own colours
  // The tag that opens a span, and the one that closes any.
  static std::string_view open_tag(int span);
  static constexpr std::string_view kCloseTag = "</span>";

  // text and out must outlive the screen. base is the span of the colour
  // that needs no tag: the page puts the screen into it.
  HtmlScreen(const WebText& text, TextSink& out, int base = kPlainSpan);
  HtmlScreen(const HtmlScreen&) = delete;
  HtmlScreen& operator=(const HtmlScreen&) = delete;

  // At the start of a topic: what was written so far is turned into HTML
  // and no span stays open. The colours stay in force.
  void end_spans();
  // Turns what is still held into HTML and closes the open span.
  void finish();

  // Begins a part of the bulletin whose colours at its start are not known
  // yet (another thread works them out): until settle() they count as the
  // defaults. The screen must be at a topic's start, finished or new.
  void begin_unsettled();
  // The colours at the part's start, now known. False when text was
  // already shown in colours that they change: the part must be made again
  // from that start.
  bool settle(const Attributes& start);
  // The colours in force; after settle(), those that the next part begins
  // with once this one ends.
  Attributes attributes() const { return unpacked(colours_); }

 protected:
  void overflow(std::string_view text) override;
  char* make_room() override;

 private:
  enum class State : std::uint8_t { Text, Escape, Sequence };
  // The attributes, each a bit: those an SGR sequence sets, those not set
  // since an unsettled start, those that shown text depended on meanwhile.
  enum Field : std::uint8_t { kForeground = 1, kBold = 2, kBackground = 4, kReverse = 8 };
  static constexpr std::uint8_t kAllFields = 15;

  void drain();
  void take(std::string_view bytes);
  // A colour sequence whose parameters stand behind the ESC in view, worked
  // out once for each state it meets; returns where it ends, or none.
  [[gnu::always_inline]] inline const char* known_colours(const char* next, const char* end);
  // The attributes in a byte: foreground, background, bold, reverse.
  static std::uint8_t packed(const Attributes& attributes);
  static Attributes unpacked(std::uint8_t colours);
  // The bits of the fields in the byte.
  static std::uint8_t packed_fields(std::uint8_t fields);
  // Takes text up to the first byte that is none; returns where it stopped.
  const char* take_text(const char* begin, const char* end);
  void sequence_end(char final_byte);
  // Returns the fields it set.
  std::uint8_t select_graphic_rendition();
  void switch_span(int span);
  // Spaces held back until the text behind them tells their span: next is
  // that text's span, or 0 where none follows on the row.
  void place_spaces(int next);
  void emit(std::string_view html);
  void emit_spaces(std::size_t count);
  void flush_html();

  const WebText& text_;
  TextSink& out_;
  const int base_;
  State state_ = State::Text;
  std::uint8_t colours_;  // packed()
  int open_span_;
  int wanted_;  // span_of the colours
  int column_ = 0;
  std::uint8_t unset_ = 0;
  std::uint8_t used_ = 0;
  // Spaces shown but not yet written, and the span they came in.
  std::size_t held_spaces_ = 0;
  int held_span_ = 0;
  // The parameters of an escape sequence, each at most kLargest.
  static constexpr int kMaxParameters = 16;
  static constexpr int kLargest = 9999;
  std::array<int, kMaxParameters> parameters_{};
  int parameter_count_ = 0;
  bool in_parameter_ = false;

  // "[", the parameters and "m" of the colour sequences met so far, as two
  // words of eight bytes (little-endian, the rest zero), with what each
  // does: a sequence sets some fields to values of its own, whatever they
  // were.
  static constexpr std::ptrdiff_t kCachedSequence = 16;
  struct CachedColours {
    std::uint64_t low = 0;  // 0: none ("[" is never 0)
    std::uint64_t high = 0;
    std::uint8_t sets = 0;  // fields
    std::uint8_t kept = 0;  // bits of the packed colours that stay
    std::uint8_t values = 0;
  };
  std::array<CachedColours, 64> cache_{};
  CachedColours& cached(std::uint64_t low, std::uint64_t high);

  std::array<char, 16 * 1024> input_;
  std::array<char, 16 * 1024> html_;
  std::size_t html_size_ = 0;
};

}  // namespace kx::news
