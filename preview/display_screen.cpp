#include "preview/display_screen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/descriptor.h"
#include "language/language.h"
#include "language/sysop_texts.h"
#include "screen/caller_screen.h"
#include "screen/screen_recorder.h"

namespace kx::preview {

Result<std::string> screen_of_display_file(const std::string& path) {
  int error = 0;
  // A FIFO or a device must not make the program wait.
  Descriptor file = open_without_blocking(path, O_RDONLY, error);
  if (!file.valid()) return Failure{std::strerror(error)};
  struct stat info;
  if (::fstat(file.get(), &info) != 0) return Failure{std::strerror(errno)};
  // TRANSLATORS: behind the display file's name.
  if (S_ISDIR(info.st_mode))
    return Failure{language::sysop_text("is a folder, not a display file")};
  if (!S_ISREG(info.st_mode)) return Failure{language::sysop_text("is not a regular file")};
  if (info.st_size == 0) return Failure{language::sysop_text("is empty")};
  if (static_cast<std::size_t>(info.st_size) > kMostDisplayBytes) {
    return Failure{
        language::filled(language::sysop_text("is larger than the %s MiB that kx-preview draws"),
                         {std::to_string(kMostDisplayBytes / (1024 * 1024))})};
  }
  screen::ScreenRecorder recorder(nullptr);
  // Colour changes of the host's own (not of the file) are all this flag
  // drops; display files reach the screen the same either way.
  screen::CallerScreen screen(recorder, true);
  if (const int read_error = read_pieces(file.get(), [&screen](std::string_view piece) {
        return screen.show_display_bytes(piece);
      }))
    return Failure{std::strerror(read_error)};
  return recorder.screen();
}

}  // namespace kx::preview
