#include "generator/topic_check.h"

#include <algorithm>
#include <cstring>

#include "common/screen_columns.h"
#include "common/vector_path.h"
#include "generator/body_line.h"
#include "generator/date_normaliser.h"
#include "generator/padded_line.h"
#include "generator/text_sink.h"
#include "generator/topic_header.h"
#include "generator/topic_pass.h"
#include "generator/utf8_input_file.h"

namespace kx::news {
namespace {

using screen_width::columns_of;
using screen_width::kLineColumns;

// Lines of a bulletin (a header box, a body line), built whole in a buffer
// of their own to be measured.
class BuiltLines final : public TextSink {
 public:
  BuiltLines() { set_window(buffer_.data(), buffer_.data() + buffer_.size()); }
  // The widest of the lines written. Without control bytes each byte takes
  // a column.
  std::size_t widest_line(bool control_bytes = true) const {
    std::string_view text{buffer_.data(), static_cast<std::size_t>(window_next() - buffer_.data())};
    std::size_t widest = 0;
    while (!text.empty()) {
      const std::size_t end = text.find(kLineEnd);
      const std::string_view line = text.substr(0, end);
      widest = std::max(widest, control_bytes ? columns_of(line) : line.size());
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + kLineEnd.size());
    }
    return widest;
  }

 protected:
  // Three lines of at most 255 characters always fit.
  void overflow(std::string_view) override {}

 private:
  std::array<char, 4 * TextSink::kPieceRoom> buffer_;
};

// A line with the padding that the passes' copies read behind it.
struct PaddedCopy {
  explicit PaddedCopy(std::string_view text) : size(std::min(text.size(), Line::capacity)) {
    std::memcpy(bytes.data(), text.data(), size);
  }
  PaddedLine line() const { return {{bytes.data(), size}}; }
  std::array<char, Line::capacity + kLinePadding> bytes{};
  std::size_t size;
};

constexpr std::size_t mode_index(BulletinMode mode) { return mode == BulletinMode::Ascii ? 0 : 1; }

}  // namespace

PlainHeaderColumns::~PlainHeaderColumns() {
  for (auto& by_date : rows_) {
    for (std::atomic<Row*>& row : by_date) delete row.load();
  }
}

std::uint8_t PlainHeaderColumns::known(BulletinMode mode, std::size_t title,
                                       std::size_t date) const {
  const Row* row = rows_[mode_index(mode)][date].load(std::memory_order_acquire);
  return row == nullptr ? 0 : row->columns[title].load(std::memory_order_relaxed);
}

void PlainHeaderColumns::keep(BulletinMode mode, std::size_t title, std::size_t date,
                              std::uint8_t columns) {
  std::atomic<Row*>& place = rows_[mode_index(mode)][date];
  Row* row = place.load(std::memory_order_acquire);
  if (row == nullptr) {
    auto made = std::make_unique<Row>();
    // Where another check made it meanwhile, that one stays.
    if (place.compare_exchange_strong(row, made.get(), std::memory_order_acq_rel))
      row = made.release();
  }
  row->columns[title].store(columns, std::memory_order_relaxed);
}

TopicCheck::TopicCheck(const Configuration& configuration, Findings& findings,
                       PlainHeaderColumns& plain_columns, bool at_file_start)
    : colours_(configuration.colours),
      months_(configuration.texts.months),
      findings_(findings),
      plain_columns_(plain_columns),
      at_file_start_(at_file_start) {
  // Without a decoder the run stops before any pass.
  if (configuration.source_charset == SourceCharset::Utf8) {
    if (Opened<Utf8ToCp437> decoder = Utf8ToCp437::open(); decoder.error == 0)
      decoder_ = std::move(decoder.file);
  }
}

std::string_view TopicCheck::text_of(const SplitLine& line) {
  if (!decoder_ || !line.high) return line.text.substr(0, Line::capacity);
  std::string_view stored = line.text;
  // A byte-order mark at the start is skipped.
  if (line.number == 1 && at_file_start_ && stored.starts_with(kByteOrderMark))
    stored.remove_prefix(kByteOrderMark.size());
  const Decoded done = decoder_->decode(stored, decoded_, true);
  return std::string_view{decoded_.data(), done.produced}.substr(0, Line::capacity);
}

std::size_t TopicCheck::text_size_of(const SplitLine& line) {
  // A character of two bytes is one of code page 437 (or "?").
  if (decoder_ && line.high && line.two_byte_utf8 && line.whole)
    return std::min(line.text.size() - line.continuations, Line::capacity);
  if (!decoder_ || !line.high) return std::min(line.text.size(), Line::capacity);
  return text_of(line).size();
}

std::size_t TopicCheck::header_columns(BulletinMode mode, const Line& date,
                                       std::string_view title) const {
  BuiltLines box;
  write_topic_header(mode, date, PaddedCopy(title).line(), colours_, box);
  return box.widest_line();
}

std::size_t TopicCheck::plain_header_columns(BulletinMode mode, std::size_t title,
                                             std::size_t date) {
  if (const std::uint8_t known = plain_columns_.known(mode, title, date)) return known;
  Line plain_date;
  for (std::size_t i = 0; i < date; ++i) plain_date.push_back('x');
  const std::string plain_title(title, 'x');
  const auto columns = static_cast<std::uint8_t>(
      std::min<std::size_t>(header_columns(mode, plain_date, plain_title), 255));
  plain_columns_.keep(mode, title, date, columns);
  return columns;
}

bool TopicCheck::header_colours_shown() const {
  return columns_of(colours_[TopicColour]) > 0 || columns_of(colours_[DateColour]) > 0;
}

void TopicCheck::tell(FindingKind kind, std::uint64_t line, std::array<std::size_t, 2> columns) {
  if (file_full_ != nullptr && file_full_->load(std::memory_order_relaxed)) {
    findings_.add_untold(CheckedFile::NewsSource, 1);
    every_box_left_out_ = every_box_left_out_ || kind == FindingKind::EveryHeaderWide;
    return;
  }
  if (!findings_.room_for(CheckedFile::NewsSource, kind)) {
    every_box_left_out_ = every_box_left_out_ || kind == FindingKind::EveryHeaderWide;
    return;
  }
  Finding finding;
  finding.file = CheckedFile::NewsSource;
  finding.line = line;
  finding.kind = kind;
  finding.columns = columns;
  findings_.add(std::move(finding));
}

void TopicCheck::next_line(const SplitLine& line) {
  switch (next_) {
    case Next::Date:
      if (const std::string_view text = text_of(line); !text.empty()) date_line(line, text);
      return;
    case Next::Title:
      if (const std::size_t size = text_size_of(line); size != 0) title_line(line, size);
      return;
    case Next::Body:
      // The separator is ASCII, as stored and read.
      if (line.text == kTopicSeparator) {
        end_topic();
        next_ = Next::Date;
      } else {
        body_line(line);
      }
      return;
  }
}

void TopicCheck::date_line(const SplitLine& line, std::string_view text) {
  if (text == kTopicSeparator)
    tell(FindingKind::SeparatorAsDate, line.number);
  else if (!reads_as_date(text))
    tell(FindingKind::UnreadableDate, line.number);
  date_ = normalise_date(text, months_);
  date_plain_ = !line.control;
  date_number_ = line.number;
  next_ = Next::Title;
}

void TopicCheck::title_line(const SplitLine& line, std::size_t size) {
  title_number_ = line.number;
  // Each character of title and date takes a column but a control byte: a
  // tab may take more, escape sequences and the rest take less. Boxes of
  // plain characters are measured once for each size.
  const bool plain = date_plain_ && !line.control;
  std::array<std::size_t, 2> columns{};
  for (BulletinMode mode : {BulletinMode::Ascii, BulletinMode::Ansi}) {
    columns[mode_index(mode)] = plain ? plain_header_columns(mode, size, date_.size())
                                      : header_columns(mode, date_, text_of(line));
  }
  if (std::max(columns[0], columns[1]) > kLineColumns && !header_colours_shown()) {
    // Where a box without title and date is too wide already, no title
    // mends it: the colours shape the rule.
    const std::array<std::size_t, 2> least = {plain_header_columns(BulletinMode::Ascii, 0, 0),
                                              plain_header_columns(BulletinMode::Ansi, 0, 0)};
    if (std::max(least[0], least[1]) <= kLineColumns)
      tell(FindingKind::WideHeader, line.number, columns);
    else if (!every_box_told_)
      tell(FindingKind::EveryHeaderWide, line.number, least);
    every_box_told_ = every_box_told_ || std::max(least[0], least[1]) > kLineColumns;
  }
  // The separator is ASCII, as stored and read.
  if (line.text == kTopicSeparator) {
    tell(FindingKind::TopicWithoutBody, line.number);
    next_ = Next::Date;
    return;
  }
  body_has_text_ = false;
  next_ = Next::Body;
}

void TopicCheck::body_line(const SplitLine& line) {
  // The stored line tells most without being decoded: blanks and markers are
  // ASCII, and no line is longer read than stored.
  const std::string_view stored = line.text.substr(0, Line::capacity);
  if (!body_has_text_) body_has_text_ = stored.find_first_not_of(' ') != std::string_view::npos;
  const bool whole = line.text.size() <= Line::capacity;
  if (line.at_sign) {
    // The markers pair up from the left, as News.Ans turns them into codes.
    const std::string_view text = whole ? stored : text_of(line);
    std::size_t markers = 0;
    for (std::size_t at = text.find(kHighlightMarker); at != std::string_view::npos;
         at = text.find(kHighlightMarker, at + kHighlightMarker.size()))
      ++markers;
    if (markers % 2 == 1) tell(FindingKind::OpenMarker, line.number);
  }
  // What News.Asc shows of the line, as the pass writes it; News.Ans shows
  // the same. Each character takes a column at most, but a control byte.
  if (kBodyIndent.size() + stored.size() <= kLineColumns && !line.control) return;
  std::size_t columns =
      kBodyIndent.size() + std::min(text_size_of(line), Line::capacity - kBodyIndent.size());
  if (line.at_sign || line.control) {
    // The body line as the pass writes it into News.Asc.
    const PaddedCopy padded(text_of(line));
    BuiltLines built;
    char* const piece = built.begin_piece();
    std::memcpy(piece, kBodyIndent.data(), kBodyIndent.size());
    std::memcpy(piece + kBodyIndent.size(), padded.bytes.data(), padded.size);
    on_vector_path([&](auto blocks) {
      end_plain_body_line<decltype(blocks)>(piece, padded.line().text, line.at_sign, built);
    });
    columns = built.widest_line(line.control);
  }
  if (columns > kLineColumns) tell(FindingKind::WideBodyLine, line.number, {columns, columns});
}

void TopicCheck::end_topic() {
  if (!body_has_text_) tell(FindingKind::TopicWithoutBody, title_number_);
}

void TopicCheck::finish() {
  if (next_ == Next::Title)
    tell(FindingKind::TopicWithoutBody, date_number_);
  else if (next_ == Next::Body)
    end_topic();
  next_ = Next::Date;
}

}  // namespace kx::news
