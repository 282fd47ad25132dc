#include "generator/topic_header.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "common/cp437_box.h"
#include "generator/bounded_text.h"
#include "generator/date_normaliser.h"

namespace kx::news {

namespace {

using cp437::kHorizontal;

// The left corners stand in column 7, above and below the bracket in front
// of the title.
constexpr std::size_t kCornerIndent = 6;
// The rule in front of the title's bracket.
constexpr std::size_t kTitleRule = 4;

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
constexpr BoxLayout kAnsiBox{"\x1B[1;34m", true, 71, 13, "\x1B[37m"};

// A line's worth of one character, so that a run is one append.
template <char C>
constexpr std::array<char, Line::capacity> kRun = [] {
  std::array<char, Line::capacity> run{};
  run.fill(C);
  return run;
}();

template <char C>
void append_run(Line& line, std::size_t count) {
  line.append({kRun<C>.data(), std::min(count, Line::capacity)});
}

// "┤ " in front of a bracketed text, " ├" behind it.
void open_bracket(Line& line) {
  line.push_back(cp437::kTeeLeft);
  line.push_back(' ');
}

void close_bracket(Line& line) {
  line.push_back(' ');
  line.push_back(cp437::kTeeRight);
}

// The top or bottom line; the right corner stands above or below the
// bracket behind the title.
Line frame_line(std::string_view colour, char left_corner, char right_corner,
                std::size_t title_size, std::string_view after) {
  Line line{colour};
  append_run<' '>(line, kCornerIndent);
  line.push_back(left_corner);
  append_run<kHorizontal>(line, title_size + 2);
  line.push_back(right_corner);
  if (line.size() < kFrameWidth) append_run<' '>(line, kFrameWidth - line.size());
  line.append(after);
  return line;
}

}  // namespace

void write_topic_header(BulletinMode mode, std::string_view date_line, std::string_view title_line,
                        const ColourSettings& colours, TextSink& out) {
  const BoxLayout& box = mode == BulletinMode::Ansi ? kAnsiBox : kAsciiBox;
  const Line date = normalise_date(date_line);
  const std::size_t title_size = title_line.size();

  out.write_line(frame_line(box.frame_colour, cp437::kTopLeft, cp437::kTopRight, title_size, ""));

  Line middle{"  "};
  append_run<kHorizontal>(middle, kTitleRule);
  open_bracket(middle);
  if (box.coloured_texts) middle.append(colours[TopicColour]);
  middle.append(title_line);
  middle.append(box.frame_colour);
  close_bracket(middle);
  const std::ptrdiff_t rule_last = box.rule_end - static_cast<std::ptrdiff_t>(date.size());
  const auto reached = static_cast<std::ptrdiff_t>(middle.size());
  if (reached <= rule_last)
    append_run<kHorizontal>(middle, static_cast<std::size_t>(rule_last - reached + 1));
  open_bracket(middle);
  if (box.coloured_texts) middle.append(colours[DateColour]);
  middle.append(date);
  middle.append(box.frame_colour);
  close_bracket(middle);
  append_run<kHorizontal>(middle, box.date_tail);
  out.write_line(middle);

  out.write_line(
      frame_line("", cp437::kBottomLeft, cp437::kBottomRight, title_size, box.after_box));
}

}  // namespace kx::news
