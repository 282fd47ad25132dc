#include "generator_run.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "bulletin_layout.h"
#include "configuration.h"
#include "io.h"

namespace kx {
namespace {

constexpr std::string_view kConsole = "writing to the console";

int report(Console& console, const IoFailure& failure) {
  char number[8];
  std::snprintf(number, sizeof number, "%03d", failure.code);
  console.write_line("Runtime error " + std::string(number) + " at " + failure.location + ".");
  return failure.code;
}

class Run {
 public:
  Run(FileSystem& files, Console& console) : files_(files), console_(console) {}

  int operator()() {
    console_.clear();
    console_.write_line("KX-NEWS version 1.50");
    ColourSettings colours;
    if (auto failure = load_configuration(files_, status_, console_, colours))
      return report(console_, *failure);

    Opened<InputFile> opened = files_.open_for_reading(kNewsSourceName);
    if (opened.error) {
      if (auto failure = say("News.txt nicht gefunden. Programm wird angehalten."))
        return report(console_, *failure);
      if (auto failure = say("Errorlevel 31")) return report(console_, *failure);
      return kExitNoNewsSource;
    }
    SourceFile source(std::move(opened.file), status_);
    ConsoleProgress progress(console_);

    std::unique_ptr<BulletinFile> ascii;
    if (auto failure = write_bulletin(BulletinMode::Ascii, source, colours, progress, ascii))
      return report(console_, *failure);
    source.rewind();
    if (auto failure = guard(status_, "rewinding the news source"))
      return report(console_, *failure);
    std::unique_ptr<BulletinFile> ansi;
    if (auto failure = write_bulletin(BulletinMode::Ansi, source, colours, progress, ansi))
      return report(console_, *failure);

    ansi->close();
    if (auto failure = guard(status_, "closing the ANSI bulletin"))
      return report(console_, *failure);
    if (auto failure = say("Ansi Datei erstellt und gechlossen")) return report(console_, *failure);
    ascii->close();
    if (auto failure = guard(status_, "closing the ASCII bulletin"))
      return report(console_, *failure);
    if (auto failure = say("Ascii Datei erstellt und gechlossen"))
      return report(console_, *failure);
    source.close();
    if (auto failure = guard(status_, "closing the news source")) return report(console_, *failure);
    if (auto failure = say("Text Datei gechlossen")) return report(console_, *failure);
    if (auto failure = say("Programmende")) return report(console_, *failure);
    return 0;
  }

 private:
  Checked say(std::string_view text) {
    console_.write_line(text);
    return guard(status_, kConsole);
  }

  // Creates the bulletin of mode and writes it completely; it stays open.
  Checked write_bulletin(BulletinMode mode, SourceFile& source, const ColourSettings& colours,
                         Progress& progress, std::unique_ptr<BulletinFile>& bulletin) {
    bool ascii = mode == BulletinMode::Ascii;
    Opened<OutputFile> created = files_.create(ascii ? kAsciiBulletinName : kAnsiBulletinName);
    if (created.error) status_.fail(created.error);
    if (auto failure =
            guard(status_, ascii ? "creating the ASCII bulletin" : "creating the ANSI bulletin"))
      return failure;
    bulletin = std::make_unique<BulletinFile>(std::move(created.file), status_);
    if (auto failure = write_bulletin_preamble(mode, *bulletin, status_)) return failure;
    write_topic_pass(mode, source, *bulletin, colours, progress);
    return write_bulletin_footer(mode, *bulletin, status_);
  }

  FileSystem& files_;
  Console& console_;
  IoStatus status_;
};

}  // namespace

namespace {

constexpr std::string_view kAsciiProgress = "Schreibe ASCIIFile Zeile : ";
constexpr std::string_view kAnsiProgress = "Schreibe  ANSIFile Zeile : ";
static_assert(kAsciiProgress.size() == kAnsiProgress.size());
constexpr std::size_t kCountField = 8;

}  // namespace

void ConsoleProgress::format(BulletinMode mode, std::uint32_t count) {
  std::string_view label = mode == BulletinMode::Ascii ? kAsciiProgress : kAnsiProgress;
  std::memcpy(text_.data(), label.data(), label.size());
  char* digits = text_.data() + label.size();
  char* end = std::to_chars(digits, text_.data() + text_.size(), count).ptr;
  // Right-aligned in 8 columns; wider counts are written in full.
  if (std::size_t n = static_cast<std::size_t>(end - digits); n < kCountField) {
    std::memmove(digits + kCountField - n, digits, n);
    std::memset(digits, ' ', kCountField - n);
    end = digits + kCountField;
  }
  size_ = static_cast<std::size_t>(end - text_.data());
}

bool ConsoleProgress::count_on(BulletinMode mode, std::uint32_t count) {
  if (count_ == 0 || mode != mode_ || count != count_ + 1) return false;
  const std::size_t field = kAsciiProgress.size();
  std::size_t i = size_;
  while (i-- > field && text_[i] == '9') text_[i] = '0';
  if (i < field) return false;  // one digit more than the field holds
  text_[i] = text_[i] == ' ' ? '1' : static_cast<char>(text_[i] + 1);
  return true;
}

void ConsoleProgress::show_progress(BulletinMode mode, std::uint32_t count) {
  // Called for every body line: no allocation, and mostly no formatting.
  if (!count_on(mode, count)) format(mode, count);
  mode_ = mode;
  count_ = count;
  console_.move_to(1, mode == BulletinMode::Ascii ? 6 : 7);
  console_.write({text_.data(), size_});
  console_.line_end();
}

int run_generator(FileSystem& files, Console& console) { return Run(files, console)(); }

}  // namespace kx
