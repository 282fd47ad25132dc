// The topics of news.txt as the passes read them, checked for what callers
// would get wrong: a header box or a body line wider than the screen, a date
// the rules cannot read, a highlight left open, a topic without text.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "common/screen_columns.h"
#include "generator/body_line.h"
#include "generator/bounded_text.h"
#include "generator/bulletin_mode.h"
#include "generator/colour_settings.h"
#include "generator/configuration.h"
#include "generator/findings.h"
#include "generator/line_splitter.h"
#include "generator/topic_pass.h"
#include "generator/utf8_decoder.h"

namespace kx::news {

class TopicCheck {
 public:
  // configuration must outlive the check.
  TopicCheck(const Configuration& configuration, Findings& findings);

  // Each line of the source as stored, in order. Inline for the usual body
  // line, which tells nothing: one of UTF-8 is no longer decoded than
  // stored.
  void line(const SplitLine& line) {
    if (next_ == Next::Body && body_has_text_ && !line.at_sign && !line.control &&
        line.text.size() + kBodyIndent.size() <= screen_width::kLineColumns &&
        line.text.size() != kTopicSeparator.size())
      return;
    next_line(line);
  }
  // The source has ended.
  void finish();

  // The columns the widest line of a topic's header box takes on the
  // screen, in the bulletin of mode, as write_topic_header builds it.
  std::size_t header_columns(BulletinMode mode, const Line& date, std::string_view title) const;

 private:
  enum class Next { Date, Title, Body };

  void next_line(const SplitLine& line);
  // The line as the passes read it: in code page 437, at most 255
  // characters.
  std::string_view text_of(const SplitLine& line);
  // Its size, without decoding where that is known.
  std::size_t text_size_of(const SplitLine& line);
  void date_line(const SplitLine& line, std::string_view text);
  void title_line(const SplitLine& line, std::size_t size);
  void body_line(const SplitLine& line);
  void end_topic();
  // A title or date colour that is text (no colour word and no escape
  // sequence) widens every box; the configuration's finding tells it, and
  // the boxes are measured again once it is mended.
  bool header_colours_shown() const;
  void tell(FindingKind kind, std::uint64_t line, std::array<std::size_t, 2> columns = {});
  // header_columns for a title of plain characters, each one column, kept
  // for each size of title and date: never less than what a title of that
  // size takes.
  std::size_t plain_header_columns(BulletinMode mode, std::size_t title, std::size_t date);

  const ColourSettings& colours_;
  const MonthNames& months_;
  Findings& findings_;
  // For a source in UTF-8: the lines beyond ASCII are decoded as the passes
  // read them, into decoded_.
  std::unique_ptr<Utf8ToCp437> decoder_;
  std::array<char, LineSplitter::kKept> decoded_;
  Next next_ = Next::Date;
  Line date_;               // normalised
  bool date_plain_ = true;  // without control bytes
  std::uint64_t date_number_ = 0;
  std::uint64_t title_number_ = 0;
  bool body_has_text_ = false;
  bool every_box_told_ = false;
  // By mode, then title and date size; 0 until measured.
  std::array<std::vector<std::uint8_t>, 2> plain_columns_;
};

}  // namespace kx::news
