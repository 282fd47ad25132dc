#include "colouriser.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "bounded_text.h"

namespace kx {

namespace {

// MarkerStart is "@" (class Other): it may open a highlight marker, so the
// quick loop leaves it to the exact step.
enum class CharClass : unsigned char { None, Upper, Lower, Digit, Umlaut, Other, MarkerStart };

constexpr std::array<CharClass, 256> kClassOf = [] {
  std::array<CharClass, 256> table{};
  auto set = [&table](unsigned first, unsigned last, CharClass cls) {
    for (unsigned c = first; c <= last; ++c) table[c] = cls;
  };
  set('A', 'Z', CharClass::Upper);
  set('a', 'z', CharClass::Lower);
  set(' ', ' ', CharClass::Lower);
  set('0', '9', CharClass::Digit);
  set(0x23, 0x2F, CharClass::Other);
  set(0x3A, 0x40, CharClass::Other);
  // Code page 437 umlauts and sharp s.
  for (unsigned c : {0x81u, 0x84u, 0x8Eu, 0x94u, 0x99u, 0x9Au, 0xE1u}) table[c] = CharClass::Umlaut;
  table['@'] = CharClass::MarkerStart;
  return table;
}();

constexpr std::string_view kIndent = "  ";
constexpr std::string_view kMarker = "@_";
// A flushed piece ends with a cursor save, the rest of the line starts with
// the restore: the seam changes nothing on screen.
constexpr std::string_view kSaveCursor = "\x1B[s";
constexpr std::string_view kRestoreCursor = "\x1B[u";
// A line is written in pieces once a class code takes the position this far.
constexpr std::size_t kFlushPosition = 200;
// Each text written in one piece keeps at most this many characters.
constexpr std::size_t kPieceLimit = Line::capacity;

// A colour code as the quick loop copies it: always the whole block, of
// which only the first size characters count.
struct CodeBlock {
  static constexpr std::size_t kSize = 16;
  std::array<char, kSize> text;
  std::size_t size;
};
static_assert(CodeBlock::kSize >= ColourCode::capacity);

// Indent, the longest working line, and room behind it for CR LF, a colour
// slot or a code block copied whole.
constexpr std::size_t kBufferSize = kIndent.size() + Line::capacity + CodeBlock::kSize;
static_assert(CodeBlock::kSize >= kLineEnd.size());
using LineBuffer = std::array<char, kBufferSize>;

// The codes of the classes, indexed by CharClass.
class ClassCodes {
 public:
  explicit ClassCodes(const ColourSettings& colours)
      : slots_{&kNoCode,
               &colours.UpperColour,
               &colours.LowerColour,
               &colours.DigitColour,
               &colours.UmlautColour,
               &colours.OtherColour,
               &kNoCode} {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      std::memcpy(blocks_[i].text.data(), slots_[i]->data(), ColourCode::capacity);
      blocks_[i].size = slots_[i]->size();
    }
  }
  const ColourCode& slot(CharClass cls) const { return *slots_[static_cast<std::size_t>(cls)]; }
  const CodeBlock& block(CharClass cls) const { return blocks_[static_cast<std::size_t>(cls)]; }

 private:
  static constexpr ColourCode kNoCode{};
  std::array<const ColourCode*, 7> slots_;
  std::array<CodeBlock, 7> blocks_;
};

// The body line while codes go into it, split at the position: the finished
// part (codes included) sits in a buffer behind the indent, the part not yet
// reached is still the caller's text, since characters only ever leave it at
// its two ends. Together they hold at most 255 characters; an insertion drops
// what no longer fits from the end. The buffer lives outside so that this
// state can stay in registers.
class WorkingLine {
 public:
  WorkingLine(std::string_view body_line, LineBuffer& buffer)
      : text_(buffer.data() + kIndent.size()),
        next_(body_line.data()),
        end_(next_ + std::min(body_line.size(), Line::capacity)) {
    std::memcpy(buffer.data(), kIndent.data(), kIndent.size());
  }

  bool at_end() const { return next_ == end_; }
  unsigned char peek() const { return static_cast<unsigned char>(*next_); }
  bool at_marker() const {
    return end_ - next_ >= 2 && next_[0] == kMarker[0] && next_[1] == kMarker[1];
  }
  // Offset of the next marker, or npos.
  std::size_t find_marker() const { return rest().find(kMarker); }
  // Counted from 1, as the position of the next character not yet reached.
  std::size_t position() const { return done_ + 1; }

  void take() { text_[done_++] = *next_++; }
  void take(std::size_t n) {
    std::memcpy(text_ + done_, next_, n);
    done_ += n;
    next_ += n;
  }
  void skip_marker() { next_ += kMarker.size(); }

  void insert(std::string_view code) {
    const std::size_t n = std::min(code.size(), Line::capacity - done_);
    std::memcpy(text_ + done_, code.data(), n);
    done_ += n;
    make_room();
  }
  // The whole slot is copied, a fixed size the compiler inlines; only its
  // text counts.
  void insert(const ColourCode& code) {
    std::memcpy(text_ + done_, code.data(), ColourCode::capacity);
    done_ += std::min(code.size(), Line::capacity - done_);
    make_room();
  }

  // Colours characters as long as no code can reach the flush position or
  // push characters off the end, up to the next "@". A code is copied in
  // front of every character and kept only where the class changes: text
  // would mispredict that branch. Returns the class then current.
  CharClass colour_unbounded(CharClass current, const ClassCodes& codes) {
    const char* next = next_;
    char* to = text_ + done_;
    // Each character adds at most a code and itself, so the limits are
    // checked once for as many characters as surely stay within them.
    constexpr std::size_t kMostAdded = ColourCode::capacity + 1;
    for (;;) {
      const auto done = static_cast<std::size_t>(to - text_);
      const auto rest = static_cast<std::size_t>(end_ - next);
      if (rest == 0 || done + kMostAdded >= kFlushPosition ||
          done + ColourCode::capacity + rest > Line::capacity) {
        break;
      }
      const std::size_t before_flush = (kFlushPosition - 1 - done) / kMostAdded;
      const std::size_t before_limit = (Line::capacity - done - rest) / ColourCode::capacity;
      const char* stop =
          next + std::max<std::size_t>(1, std::min({rest, before_flush, before_limit}));
      while (next != stop) {
        const char c = *next;
        const CharClass cls = kClassOf[static_cast<unsigned char>(c)];
        if (cls == CharClass::MarkerStart) {
          done_ = static_cast<std::size_t>(to - text_);
          next_ = next;
          return current;
        }
        const CharClass now = cls == CharClass::None ? current : cls;
        const CodeBlock& code = codes.block(now);
        std::memcpy(to, code.text.data(), CodeBlock::kSize);
        to += code.size & (std::size_t{0} - static_cast<std::size_t>(now != current));
        current = now;
        *to++ = c;
        ++next;
      }
    }
    done_ = static_cast<std::size_t>(to - text_);
    next_ = next;
    return current;
  }

  // Writes everything up to and including the character at the position,
  // and carries on with the rest behind the cursor restore.
  void flush(TextSink& out) {
    if (!at_end()) take();
    // The cut of an overlong piece falls in front of the seam: a piece
    // without its cursor save would send the rest of the line to wherever
    // the cursor was saved last.
    out.write(piece().substr(0, kPieceLimit - kSaveCursor.size()));
    out.write(kSaveCursor);
    done_ = 0;
    insert(kRestoreCursor);
    split_ = true;
  }

  // Writes the rest as it stands and the line end.
  void finish(TextSink& out) {
    take(rest_size());
    const std::size_t length = std::min(piece().size(), kPieceLimit);
    char* start = piece_start();
    std::memcpy(start + length, kLineEnd.data(), kLineEnd.size());
    out.write({start, length + kLineEnd.size()});
  }

 private:
  std::size_t rest_size() const { return static_cast<std::size_t>(end_ - next_); }
  std::string_view rest() const { return {next_, rest_size()}; }
  void make_room() {
    const std::size_t room = Line::capacity - done_;
    if (rest_size() > room) end_ = next_ + room;
  }
  // Only the first piece of a line carries the indent.
  char* piece_start() const { return split_ ? text_ : text_ - kIndent.size(); }
  std::string_view piece() const { return {piece_start(), done_ + (split_ ? 0 : kIndent.size())}; }

  char* text_;  // the working line, behind the indent
  const char* next_;
  const char* end_;
  std::size_t done_ = 0;
  bool split_ = false;
};

void colourise_plain(std::string_view body_line, const ColourSettings& colours, TextSink& out) {
  LineBuffer buffer;
  WorkingLine line{body_line, buffer};
  bool opening = true;
  // Each search starts behind the code just inserted, so a code never
  // becomes part of a marker.
  for (std::size_t at; (at = line.find_marker()) != std::string_view::npos; opening = !opening) {
    line.take(at);
    line.skip_marker();
    line.insert(opening ? colours.HighlightColour : colours.TextColour);
  }
  line.finish(out);
}

void colourise_by_class(std::string_view body_line, const ColourSettings& colours, TextSink& out) {
  const ClassCodes codes{colours};
  LineBuffer buffer;
  WorkingLine line{body_line, buffer};
  CharClass current = CharClass::None;
  while (true) {
    current = line.colour_unbounded(current, codes);
    if (line.at_end()) break;
    // One step at a time near the limits and at "@".
    if (line.at_marker()) {
      // The highlighted text is not examined and leaves the class alone.
      line.skip_marker();
      line.insert(colours.HighlightColour);
      const std::size_t close = line.find_marker();
      if (close == std::string_view::npos) break;
      line.take(close);
      line.skip_marker();
      line.insert(colours.TextColour);
      continue;
    }
    CharClass cls = kClassOf[line.peek()];
    if (cls == CharClass::MarkerStart) cls = CharClass::Other;
    if (cls != CharClass::None && cls != current) {
      line.insert(codes.slot(cls));
      current = cls;
      if (line.position() >= kFlushPosition) {
        line.flush(out);
        continue;
      }
      if (line.at_end()) break;
    }
    line.take();
  }
  line.finish(out);
}

}  // namespace

void write_topic_start(const ColourSettings& colours, TextSink& out) {
  if (!colours.CharClassColouring) out.write(colours.TextColour);
}

void colourise_body_line(std::string_view body_line, const ColourSettings& colours, TextSink& out) {
  if (colours.CharClassColouring) {
    colourise_by_class(body_line, colours, out);
  } else {
    colourise_plain(body_line, colours, out);
  }
}

}  // namespace kx
