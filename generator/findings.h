// What kx-news finds wrong in the sysop's files: mistakes that the bulletins
// carry to every caller without a word (a key that is no key, a title too
// wide for the screen, news in another character set). Each finding is a
// fact about one line; finding_report.h puts it into words.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kx::news {

enum class CheckedFile { Configuration, NewsSource };

enum class FindingKind {
  // "KX-News.CFG"
  UnknownKey,       // text: the word that begins the line; meant: the nearest key
  IndentedKey,      // key: a key that stands behind blanks
  NoColourWord,     // key; text: the value; meant: the nearest colour word
  LongValue,        // key; text: the value, longer than a colour slot holds
  SwitchValue,      // key; text: a value that switches class colouring off
  UnknownCharset,   // key; text: the value; meant: the nearest name
  UnknownLanguage,  // key; text: a value that names no language with texts
  MarkedKey,        // key: a key behind a byte-order mark at the start of the file
  // "news.txt"
  Utf8ReadAsCp437,  // alike: lines with UTF-8 behind this one
  NotUtf8,          // byte: the first that is no UTF-8; looks_like; alike
  WideHeader,       // columns: the widest line of the header box in each bulletin
  EveryHeaderWide,  // columns: those of a box without title and date
  WideBodyLine,     // columns: with the indent
  UnreadableDate,
  OpenMarker,
  TopicWithoutBody,
  SeparatorAsDate,
};

// What bytes that are no UTF-8 look like.
enum class LooksLike { Unknown, Cp437, Latin1 };

struct Finding {
  CheckedFile file = CheckedFile::NewsSource;
  std::uint64_t line = 0;  // from 1
  FindingKind kind = FindingKind::UnknownKey;
  std::string_view key;    // the configuration key the line sets
  std::string text;        // what stands in the line there, as written
  std::string_view meant;  // empty when nothing is near enough
  // Indexed by BulletinMode; a body line takes the same in both.
  std::array<std::size_t, 2> columns{};
  std::uint64_t alike = 0;
  unsigned char byte = 0;
  LooksLike looks_like = LooksLike::Unknown;
};

// The findings of one run, told in the order of the files and their lines.
class Findings {
 public:
  // Of the findings about single lines, so many of each file are kept; the
  // rest are only counted. A whole file of long lines says enough in a
  // hundred.
  static constexpr std::size_t kMostPerFile = 100;

  explicit Findings(std::size_t most_per_file = kMostPerFile) : most_per_file_(most_per_file) {}

  void add(Finding finding);
  // Whether a finding of kind about a line of file would be kept; one that
  // would not is counted here. Saves making it.
  bool room_for(CheckedFile file, FindingKind kind);
  bool empty() const { return kept_.empty(); }
  // Ordered by file (the configuration first), then line.
  std::vector<Finding> ordered() const;
  // Findings about lines of file that were counted but not kept.
  std::uint64_t untold(CheckedFile file) const { return untold_[index(file)]; }
  // Whether no more findings about lines of file are kept.
  bool full(CheckedFile file) const { return kept_lines_[index(file)] >= most_per_file_; }
  // Those kept, in the order they came.
  const std::vector<Finding>& as_they_came() const { return kept_; }
  // Counts n findings about lines of file as not kept: left out where
  // they were found (the findings of a part of the file).
  void add_untold(CheckedFile file, std::uint64_t n) { untold_[index(file)] += n; }

 private:
  static std::size_t index(CheckedFile file) { return file == CheckedFile::Configuration ? 0 : 1; }

  std::size_t most_per_file_;
  std::vector<Finding> kept_;
  std::array<std::size_t, 2> kept_lines_{};
  std::array<std::uint64_t, 2> untold_{};
};

}  // namespace kx::news
