#include "topics/bulletin_topics.h"

#include <string>

#include "common/bulletin_frame.h"
#include "common/cp437_box.h"
#include "common/text_lines.h"

namespace kx::topics {

namespace {

// A header or footer line is never longer than one written piece of the
// generator (255 characters), a colour code in front and its line end.
constexpr std::size_t kMaxHeldLine = 512;

using bulletin_frame::kAnsiFooterStart;
using bulletin_frame::kFooterIndent;

// The first characters of a header box's three lines, behind the frame
// colour in News.Ans: blanks, then the left corner and the first rule.
const std::string kTopStart =
    std::string(bulletin_frame::kCornerIndent, ' ') + cp437::kTopLeft + cp437::kHorizontal;
const std::string kMiddleStart = std::string(bulletin_frame::kTitleIndent, ' ') +
                                 std::string(bulletin_frame::kTitleRule, cp437::kHorizontal) +
                                 cp437::kTeeLeft + ' ';
const std::string kBottomStart =
    std::string(bulletin_frame::kCornerIndent, ' ') + cp437::kBottomLeft + cp437::kHorizontal;
const std::string kColouredTopStart = std::string(bulletin_frame::kAnsiFrameColour) + kTopStart;
// The top line of News.Asc's footer box.
const std::string kAsciiFooterTop = std::string(kFooterIndent) + cp437::kTopLeft +
                                    std::string(bulletin_frame::kFooterRule, cp437::kHorizontal) +
                                    cp437::kTopRight;

// The line without its line end (LF, or CR LF).
std::string_view content(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// Whether line opens a header box: in News.Asc at its start, in News.Ans
// with its frame colour behind whatever the line carries over from before
// (the preamble; the text colour of a topic without body lines, which may be
// any text the sysop configured). start: where the box begins.
bool opens_header(std::string_view line, std::size_t& start) {
  if (line.starts_with(kTopStart)) {
    start = 0;
    return true;
  }
  start = line.find(kColouredTopStart);
  return start != std::string_view::npos;
}

}  // namespace

BulletinSplitter::BulletinSplitter(Sink sink) : sink_(std::move(sink)) {}

void BulletinSplitter::emit_as(BulletinPart part, std::string_view bytes) {
  if (!bytes.empty()) sink_(part, part == BulletinPart::Topic ? topics_ - 1 : 0, bytes);
}

void BulletinSplitter::emit(std::string_view bytes) { emit_as(part_, bytes); }

void BulletinSplitter::release_held() {
  emit(held_lines_);
  held_lines_.clear();
  held_ = Held::Nothing;
}

void BulletinSplitter::feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const TextLine cut = cut_line(bytes);
    const std::string_view piece = cut.whole();
    const bool complete = !cut.end.empty();
    if (line_too_long_) {
      emit(piece);
    } else if (line_.size() + piece.size() > kMaxHeldLine) {
      // No header or footer line: what is held stands for itself.
      if (held_ != Held::Nothing) release_held();
      emit(line_);
      emit(piece);
      line_.clear();
      line_too_long_ = true;
    } else {
      line_.append(piece);
      if (complete) {
        take_line(line_);
        line_.clear();
      }
    }
    if (complete) line_too_long_ = false;
  }
}

void BulletinSplitter::take_line(std::string_view line) {
  for (;;) {
    switch (held_) {
      case Held::Nothing: {
        std::size_t start = 0;
        if (part_ == BulletinPart::Footer) {
          emit(line);
        } else if (opens_header(line, start)) {
          held_ = Held::Top;
          held_lines_ = line;
          held_topic_start_ = start;
        } else if (content(line).ends_with(kAnsiFooterStart)) {
          const std::size_t footer = content(line).size() - kAnsiFooterStart.size();
          emit(line.substr(0, footer));
          part_ = BulletinPart::Footer;
          emit(line.substr(footer));
        } else if (content(line) == kFooterIndent) {
          held_ = Held::Blank;
          held_lines_ = line;
        } else {
          emit(line);
        }
        return;
      }
      case Held::Top:
        if (content(line).starts_with(kMiddleStart)) {
          held_ = Held::TopAndMiddle;
          held_lines_.append(line);
          return;
        }
        break;
      case Held::TopAndMiddle:
        if (content(line).starts_with(kBottomStart)) {
          emit(std::string_view(held_lines_).substr(0, held_topic_start_));
          part_ = BulletinPart::Topic;
          ++topics_;
          emit(std::string_view(held_lines_).substr(held_topic_start_));
          emit(line);
          held_lines_.clear();
          held_ = Held::Nothing;
          return;
        }
        break;
      case Held::Blank:
        if (content(line) == kAsciiFooterTop) {
          part_ = BulletinPart::Footer;
          release_held();
          emit(line);
          return;
        }
        break;
    }
    // Not what the held lines promised: they stand for themselves, and this
    // line is looked at afresh.
    release_held();
  }
}

void BulletinSplitter::finish() {
  if (held_ != Held::Nothing) release_held();
  emit(line_);
  line_.clear();
  line_too_long_ = false;
}

}  // namespace kx::topics
