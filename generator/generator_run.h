// One run of the generator, from the banner to the exit code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console.h"
#include "file_system.h"
#include "topic_reader.h"

namespace kx {

inline constexpr std::string_view kNewsSourceName = "news.txt";
inline constexpr std::string_view kAsciiBulletinName = "News.Asc";
inline constexpr std::string_view kAnsiBulletinName = "News.Ans";
inline constexpr int kExitNoNewsSource = 31;

// Rows 6 and 7 of the console show how many body lines each pass wrote.
class ConsoleProgress final : public Progress {
 public:
  explicit ConsoleProgress(Console& console) : console_(console) {}
  void show_progress(BulletinMode mode, std::uint32_t count) override;
  void progress_line_feed() override { console_.line_end(); }

 private:
  void format(BulletinMode mode, std::uint32_t count);
  // Counts mostly go up by one: the text of the last one, counted on.
  bool count_on(BulletinMode mode, std::uint32_t count);

  Console& console_;
  std::array<char, 48> text_{};
  std::size_t size_ = 0;
  BulletinMode mode_ = BulletinMode::Ascii;
  std::uint32_t count_ = 0;
};

// Turns "news.txt" of files into "News.Asc" and "News.Ans"; returns the exit
// code: 0, 31 without a news source, or the error number of a failed file
// operation.
int run_generator(FileSystem& files, Console& console);

}  // namespace kx
