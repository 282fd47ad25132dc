#include "topic_header.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "bounded_text.h"
#include "date_normaliser.h"

namespace kx {

namespace {

// Code page 437 line drawing.
constexpr char kHorizontal = '\xC4';
constexpr char kTopRight = '\xBF';
constexpr char kBottomRight = '\xD9';

// The left corners stand in column 7, above and below the bracket in front
// of the title.
constexpr std::string_view kTopStart = "      \xDA\xC4";
constexpr std::string_view kBottomStart = "      \xC0\xC4";
constexpr std::string_view kTitleOpen = "  \xC4\xC4\xC4\xC4\xB4 ";
constexpr std::string_view kBracketClose = " \xC3";
constexpr std::string_view kDateOpen = "\xB4 ";

// Top and bottom lines are filled with spaces to this length; escape
// sequences count like any other character.
constexpr std::size_t kFrameWidth = 64;

struct BoxLayout {
  std::string_view frame_colour;  // opens the top line, and follows title and date
  bool coloured_texts;            // TopicColour and DateColour in front of title and date
  std::ptrdiff_t rule_end;        // the rule runs while the line length is at most this - D
  std::size_t date_tail;          // "\xC4" behind the bracket around the date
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

// The top or bottom line; the right corner stands above or below the
// bracket behind the title.
Line frame_line(std::string_view colour, std::string_view start, char corner,
                std::size_t title_size, std::string_view after) {
  Line line{colour};
  line.append(start);
  append_run<kHorizontal>(line, title_size + 1);
  line.push_back(corner);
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

  out.write_line(frame_line(box.frame_colour, kTopStart, kTopRight, title_size, ""));

  Line middle{kTitleOpen};
  if (box.coloured_texts) middle.append(colours.TopicColour);
  middle.append(title_line);
  middle.append(box.frame_colour);
  middle.append(kBracketClose);
  const std::ptrdiff_t rule_last = box.rule_end - static_cast<std::ptrdiff_t>(date.size());
  const auto reached = static_cast<std::ptrdiff_t>(middle.size());
  if (reached <= rule_last)
    append_run<kHorizontal>(middle, static_cast<std::size_t>(rule_last - reached + 1));
  middle.append(kDateOpen);
  if (box.coloured_texts) middle.append(colours.DateColour);
  middle.append(date);
  middle.append(box.frame_colour);
  middle.append(kBracketClose);
  append_run<kHorizontal>(middle, box.date_tail);
  out.write_line(middle);

  out.write_line(frame_line("", kBottomStart, kBottomRight, title_size, box.after_box));
}

}  // namespace kx
