// The topics of news.txt as the passes read them, checked for what callers
// would get wrong: a header box or a body line wider than the screen, a date
// the rules cannot read, a highlight left open, a topic without text.
#pragma once

#include <array>
#include <atomic>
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

// The columns of header boxes whose title and date are plain characters,
// each one column, by mode and the sizes of both: measured once for each,
// whichever check measures it first, on any thread.
class PlainHeaderColumns {
 public:
  PlainHeaderColumns() = default;
  ~PlainHeaderColumns();
  PlainHeaderColumns(const PlainHeaderColumns&) = delete;
  PlainHeaderColumns& operator=(const PlainHeaderColumns&) = delete;

  // 0 until kept (every box takes a column at least).
  std::uint8_t known(BulletinMode mode, std::size_t title, std::size_t date) const;
  void keep(BulletinMode mode, std::size_t title, std::size_t date, std::uint8_t columns);

 private:
  // For one date size, by title size.
  struct Row {
    std::array<std::atomic<std::uint8_t>, Line::capacity + 1> columns{};
  };
  // By mode and date size; a row is made for the first title of its date.
  std::array<std::array<std::atomic<Row*>, Line::capacity + 1>, 2> rows_{};
};

class TopicCheck {
 public:
  // configuration and plain_columns must outlive the check, and findings
  // (those of the file or of a part of it) while it tells them.
  // at_file_start: the first line is the file's first, which a byte-order
  // mark may begin.
  TopicCheck(const Configuration& configuration, Findings& findings,
             PlainHeaderColumns& plain_columns, bool at_file_start = true);
  // Checking a part of the file: once file_full holds, the file's findings
  // keep no more, and this part's are only counted.
  void count_only_when(const std::atomic<bool>& file_full) { file_full_ = &file_full; }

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
  // Whether the finding that no box fits is told, or was left out for want
  // of room: the first of each part of the file counts for the file.
  bool every_box_told() const { return every_box_told_; }
  bool every_box_left_out() const { return every_box_left_out_; }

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
  PlainHeaderColumns& plain_columns_;
  const bool at_file_start_;
  const std::atomic<bool>* file_full_ = nullptr;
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
  bool every_box_left_out_ = false;
};

}  // namespace kx::news
