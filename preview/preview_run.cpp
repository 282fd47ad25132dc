/*
 * Turns a command line into one PNG file. run_preview has parse sort the words into
 * PreviewOptions, refuses a picture that would replace its own source, gets the terminal bytes of
 * the display file's screen and hands them to write_screen_picture, which draws and then writes. A
 * Failure from a step ends the run with a message on errors: a wrong command line gives
 * kExitUsage, failed drawing or writing kExitNotDrawn.
 */
#include "preview/preview_run.h"

#include <sys/stat.h>

#include "common/version.h"
#include "language/language.h"
#include "language/sysop_texts.h"
#include "preview/display_screen.h"
#include "preview/picture_file.h"

namespace kx::preview {

namespace {

using language::filled;
using language::sysop_text;

struct PreviewOptions {
  std::string display_file;
  std::string picture_file;  // empty: the display file's name and ".png"
  bool show_help = false;
  bool show_version = false;
};

// Reads all words before it decides, so a wrong option fails even after --help, while --help
// itself needs no display file.
Result<PreviewOptions> parse(std::span<const char* const> words) {
  PreviewOptions options;
  bool options_ended = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    if (!options_ended && (word == "-h" || word == "--help")) {
      options.show_help = true;
    } else if (!options_ended && word == "--version") {
      options.show_version = true;
    } else if (!options_ended && (word == "-o" || word == "--output")) {
      // TRANSLATORS: %s is the option (-o).
      const std::string needs = filled(sysop_text("%s needs a file name"), {word});
      if (i + 1 == words.size()) return Failure{needs};
      options.picture_file = words[++i];
      // An empty name is refused here because an empty picture_file means that the name is derived
      // below.
      if (options.picture_file.empty()) return Failure{needs};
    } else if (!options_ended && word == "--") {
      // From here on a word such as -x.ans is a file name. A single - is one even without this, as
      // an option must have more than one character.
      options_ended = true;
    } else if (!options_ended && word.size() > 1 && word.front() == '-') {
      return Failure{filled(sysop_text("unknown option %s"), {word})};
    } else if (!options.display_file.empty()) {
      return Failure{sysop_text("one display file at a time")};
    } else {
      options.display_file = word;
    }
  }
  if (options.show_help || options.show_version) return options;
  if (options.display_file.empty()) return Failure{sysop_text("no display file given")};
  // The ending is added, not exchanged, so News.Ans and News.Asc get different pictures:
  // News.Ans.png and News.Asc.png.
  if (options.picture_file.empty()) options.picture_file = options.display_file + ".png";
  return options;
}

// Device and inode decide, so another spelling of the path, a hard link or a symbolic link is
// recognised too. Where either file does not exist the answer is no, which is the usual case for a
// new picture.
bool same_file(const std::string& a, const std::string& b) {
  struct stat first, second;
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

std::string preview_usage_text() {
  // TRANSLATORS: kx-preview --help; lines of at most 79 columns.
  return sysop_text(
      "Usage: kx-preview [-o PICTURE.png] DISPLAYFILE\n"
      "Draws DISPLAYFILE (a bulletin such as News.Ans or News.Asc) as a PNG picture\n"
      "of an 80-column DOS screen, as a caller sees it; the picture goes to\n"
      "DISPLAYFILE.png beside it unless -o names another file.\n"
      "\n"
      "  -o, --output FILE  the picture's file\n"
      "  -h, --help         this text\n"
      "      --version      the version\n"
      "\n"
      "The messages follow the locale (LANG, LC_MESSAGES, LANGUAGE), English where\n"
      "it names no language that kx-preview has texts for.\n"
      "\n"
      "Exit status: 0 when the picture was written, 1 when the file could not be\n"
      "drawn or the picture not written, 2 for a wrong command line.\n");
}

Result<Picture> write_screen_picture(const std::string& path, std::string_view terminal_bytes,
                                     std::size_t rows) {
  // Draws before the path is touched, so a screen that cannot be drawn leaves an old picture as it
  // was.
  auto picture = draw_screen(terminal_bytes, rows);
  if (!picture) return Failure{picture.error()};
  if (auto problem = write_whole_file(path, picture.value().png)) {
    // TRANSLATORS: the picture's file, and why it could not be written.
    return Failure{filled(sysop_text("cannot write %s: %s"), {path, problem->message})};
  }
  return picture;
}

int run_preview(std::span<const char* const> words, std::ostream& out, std::ostream& errors) {
  auto options = parse(words);
  if (!options) {
    errors << "kx-preview: " << options.error() << "\n"
           << sysop_text("Try 'kx-preview --help'.") << "\n";
    return kExitUsage;
  }
  if (options.value().show_help) {
    out << preview_usage_text();
    return kExitDrawn;
  }
  if (options.value().show_version) {
    out << "kx-preview " << kVersion << '\n';
    return kExitDrawn;
  }
  const std::string& display_file = options.value().display_file;
  const std::string& picture_file = options.value().picture_file;
  // This must come before the writing, which would replace the display file with its own picture.
  if (same_file(display_file, picture_file)) {
    errors << "kx-preview: "
           << filled(sysop_text("%s is the display file itself; name another with -o"),
                     {picture_file})
           << "\n";
    return kExitUsage;
  }
  auto screen = screen_of_display_file(display_file);
  // A missing display file gets this far, since same_file says no to it, and is reported here as
  // not drawn.
  if (!screen) {
    errors << "kx-preview: " << display_file << ": " << screen.error() << '\n';
    return kExitNotDrawn;
  }
  auto picture = write_screen_picture(picture_file, screen.value(), 0);
  if (!picture) {
    errors << "kx-preview: " << display_file << ": " << picture.error() << '\n';
    return kExitNotDrawn;
  }
  // TRANSLATORS: the picture's file, its width and its height.
  out << "kx-preview: "
      << filled(sysop_text("%s (%s x %s pixels)"),
                {picture_file, std::to_string(picture.value().width),
                 std::to_string(picture.value().height)})
      << "\n";
  return kExitDrawn;
}

}  // namespace kx::preview
