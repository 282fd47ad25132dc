#include "generator/topic_header.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "common/bulletin_frame.h"
#include "common/cp437_box.h"
#include "generator/bounded_text.h"
#include "generator/date_normaliser.h"
#include "generator/line_blocks.h"

namespace kx::news {

namespace {

using bulletin_frame::kCornerIndent;
using bulletin_frame::kTitleIndent;
using bulletin_frame::kTitleRule;
using cp437::kHorizontal;

// Top and bottom lines are filled with spaces to this length; escape
// sequences count like any other character.
constexpr std::size_t kFrameWidth = 64;

struct BoxLayout {
  std::string_view frame_colour;  // opens the top line, and follows title and date
  bool coloured_texts;            // TopicColour and DateColour in front of title and date
  std::ptrdiff_t rule_end;        // the rule runs while the line length is at most this - D
  std::size_t date_tail;          // rule behind the bracket around the date
  std::string_view after_box;
};

constexpr BoxLayout kAsciiBox{"", false, 68, 2, ""};
constexpr BoxLayout kAnsiBox{bulletin_frame::kAnsiFrameColour, true, 71, 13, "\x1B[37m"};

// One line of the box, at most 255 characters, built in place in the sink
// and written with its line end. Runs of one character are stored a block
// at a time, codes whole: the room for a piece holds what passes the end.
class BoxLine {
 public:
  explicit BoxLine(TextSink& out) : out_(out), start_(out.begin_piece()) {}
  BoxLine(const BoxLine&) = delete;
  BoxLine& operator=(const BoxLine&) = delete;
  ~BoxLine() {
    std::memcpy(start_ + size_, kLineEnd.data(), kLineEnd.size());
    out_.end_piece(start_ + size_ + kLineEnd.size());
  }

  std::size_t size() const { return size_; }
  // A short text goes in whole, the room taking what passes the end: one
  // of the layout, whose size is known where it is built in, is then
  // copied without a call.
  void append(std::string_view text) {
    const std::size_t n = std::min(text.size(), Line::capacity - size_);
    if (text.size() <= 32)
      std::memcpy(start_ + size_, text.data(), text.size());
    else
      std::memcpy(start_ + size_, text.data(), n);
    size_ += n;
  }
  // A text with kLinePadding readable bytes behind it, in blocks: no call
  // for a text of a length known only now.
  void append_padded(std::string_view text) {
    static_assert(kLinePadding >= 32);
    const std::size_t n = std::min(text.size(), Line::capacity - size_);
    copy_in_blocks<blocks::Portable>(start_ + size_, text.data(), n);
    size_ += n;
  }
  // A line's storage holds a block from its start on.
  void append(const Line& text) {
    if (text.size() <= 32)
      append_padded(text.view());
    else
      append(text.view());
  }
  void append(const ColourCode& code) {
    std::memcpy(start_ + size_, code.data(), ColourCode::capacity);
    size_ += std::min(code.size(), Line::capacity - size_);
  }
  void push_back(char c) {
    start_[size_] = c;
    size_ += size_ < Line::capacity;
  }
  template <char C>
  void append_run(std::size_t count) {
    count = std::min(count, Line::capacity - size_);
    static constexpr auto kBlock = [] {
      std::array<char, 32> block{};
      block.fill(C);
      return block;
    }();
    for (std::size_t i = 0; i < count; i += kBlock.size())
      std::memcpy(start_ + size_ + i, kBlock.data(), kBlock.size());
    size_ += count;
  }

 private:
  static_assert(TextSink::kPieceRoom >= Line::capacity + 32 + kLineEnd.size());
  TextSink& out_;
  char* start_;
  std::size_t size_ = 0;
};

// "┤ " in front of a bracketed text, " ├" behind it.
void open_bracket(BoxLine& line) {
  line.push_back(cp437::kTeeLeft);
  line.push_back(' ');
}

void close_bracket(BoxLine& line) {
  line.push_back(' ');
  line.push_back(cp437::kTeeRight);
}

// The top or bottom line; the right corner stands above or below the
// bracket behind the title. Built for each layout, whose texts are then of
// a size known where they are copied: the top line opens with the frame's
// colour, the bottom line ends with what follows the box.
template <const BoxLayout& box, bool kTop>
void write_frame_line(std::size_t title_size, TextSink& out) {
  BoxLine line{out};
  if constexpr (kTop) line.append(box.frame_colour);
  line.append_run<' '>(kCornerIndent);
  line.push_back(kTop ? cp437::kTopLeft : cp437::kBottomLeft);
  line.append_run<kHorizontal>(title_size + 2);
  line.push_back(kTop ? cp437::kTopRight : cp437::kBottomRight);
  if (line.size() < kFrameWidth) line.append_run<' '>(kFrameWidth - line.size());
  if constexpr (!kTop) line.append(box.after_box);
}

template <const BoxLayout& box>
void write_box(const Line& date, PaddedLine title_line, const ColourSettings& colours,
               TextSink& out) {
  const std::size_t title_size = title_line.text.size();
  write_frame_line<box, true>(title_size, out);
  {
    BoxLine middle{out};
    middle.append_run<' '>(kTitleIndent);
    middle.append_run<kHorizontal>(kTitleRule);
    open_bracket(middle);
    if (box.coloured_texts) middle.append(colours[TopicColour]);
    middle.append_padded(title_line.text);
    middle.append(box.frame_colour);
    close_bracket(middle);
    const std::ptrdiff_t rule_last = box.rule_end - static_cast<std::ptrdiff_t>(date.size());
    const auto reached = static_cast<std::ptrdiff_t>(middle.size());
    if (reached <= rule_last)
      middle.append_run<kHorizontal>(static_cast<std::size_t>(rule_last - reached + 1));
    open_bracket(middle);
    if (box.coloured_texts) middle.append(colours[DateColour]);
    middle.append(date);
    middle.append(box.frame_colour);
    close_bracket(middle);
    middle.append_run<kHorizontal>(box.date_tail);
  }
  write_frame_line<box, false>(title_size, out);
}

}  // namespace

void write_topic_header(BulletinMode mode, const Line& date, PaddedLine title_line,
                        const ColourSettings& colours, TextSink& out) {
  if (mode == BulletinMode::Ansi)
    write_box<kAnsiBox>(date, title_line, colours, out);
  else
    write_box<kAsciiBox>(date, title_line, colours, out);
}

void write_topic_header(BulletinMode mode, std::string_view date_line, std::string_view title_line,
                        const ColourSettings& colours, TextSink& out) {
  // What the box shows of the title fits a line; the rest counts nowhere.
  std::array<char, Line::capacity + kLinePadding> padded;
  const std::string_view title = title_line.substr(0, Line::capacity);
  std::copy(title.begin(), title.end(), padded.begin());
  write_topic_header(mode, normalise_date(date_line), PaddedLine{{padded.data(), title.size()}},
                     colours, out);
}

}  // namespace kx::news
