#include "preview/screen_picture.h"

#include <ansilove.h>
#include <png.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "language/language.h"
#include "language/sysop_texts.h"
#include "screen/terminal_bytes.h"

namespace kx::preview {

namespace {

// What libansilove needs besides the terminal's bytes. It ignores CR, where
// a terminal goes back to the first column: a CR that is no part of a line
// end becomes a move to that column. For a screen of fixed height, a black
// blank where the cursor stands makes the cursor's row count, as it does on a
// terminal that has scrolled.
std::string prepare(std::string_view bytes, std::size_t rows) {
  std::string out;
  out.reserve(bytes.size() + 16);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) {
      out += "\x1B[255D";
    } else {
      out += bytes[i];
    }
  }
  if (rows > 0) out += "\x1B[0m ";
  return out;
}

// At least as many rows as libansilove's canvas will get, found by following
// the cursor as libansilove moves it. A stop before the drawing, since
// libansilove takes all the memory that the canvas asks for.
std::size_t row_bound(std::string_view bytes) {
  std::uint64_t row = 0;
  std::uint64_t column = 0;
  std::uint64_t lowest = 0;
  std::uint64_t saved_row = 0;
  bool ended = false;
  screen::scan_terminal_bytes(
      bytes,
      [&](std::string_view text) {
        for (char c : text) {
          if (ended) return;
          if (c == '\n') {
            ++row;
            column = 0;
          } else if (c == '\t') {
            column += 8;
          } else if (c == '\x1A') {
            ended = true;
          } else if (c != '\r' && c != '\x1B') {
            if (column >= kColumns) {
              ++row;
              column = 0;
            }
            ++column;
            lowest = std::max(lowest, row);
          }
        }
      },
      [&](const screen::ControlSequence& sequence) {
        if (ended) return;
        const std::uint64_t n =
            std::max<std::uint32_t>(screen::sequence_parameter(sequence.parameters, 0, 1), 1);
        switch (sequence.final) {
          case 'A':
            row -= std::min(row, n);
            break;
          case 'B':
            row += n;
            break;
          case 'C':
            column = std::min<std::uint64_t>(column + n, kColumns);
            break;
          case 'D':
            column -= std::min(column, n);
            break;
          case 'H':
          case 'f':
            row = n - 1;
            column =
                std::max<std::uint32_t>(screen::sequence_parameter(sequence.parameters, 1, 1), 1) -
                1;
            break;
          case 's':
            saved_row = row;
            break;
          case 'u':
            row = saved_row;
            break;
          case 'J':
            if (screen::sequence_parameter(sequence.parameters, 0, 0) == 2)
              row = column = lowest = 0;
            break;
          default:
            break;
        }
      });
  return static_cast<std::size_t>(std::min<std::uint64_t>(lowest + 1, SIZE_MAX));
}

// PNG bytes of an image whose size the header tells.
Picture with_size(std::string png) {
  Picture picture;
  auto word = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
      value = (value << 8) | static_cast<unsigned char>(png[at + i]);
    return static_cast<int>(value);
  };
  // Signature (8 bytes), IHDR length and type (8), then width and height.
  if (png.size() >= 24) {
    picture.width = word(16);
    picture.height = word(20);
  }
  picture.png = std::move(png);
  return picture;
}

Result<std::string> draw_with_ansilove(const std::string& bytes) {
  ansilove_ctx context;
  ansilove_options options;
  // init clears both, so the options are set afterwards.
  if (ansilove_init(&context, &options) != 0)
    return Failure{language::sysop_text("libansilove cannot start")};
  options.columns = kColumns;
  options.bits = kCellWidth;
  options.font = ANSILOVE_FONT_CP437;
  context.buffer = reinterpret_cast<std::uint8_t*>(const_cast<char*>(bytes.data()));
  context.length = bytes.size();
  Result<std::string> result = Failure{""};
  if (ansilove_ansi(&context, &options) != 0) {
    result = Failure{language::sysop_text("libansilove refused to draw it: ") +
                     ansilove_error(&context)};
  } else if (context.png.buffer == nullptr || context.png.length <= 0) {
    result = Failure{language::sysop_text("libansilove drew no picture")};
  } else {
    result = std::string(reinterpret_cast<const char*>(context.png.buffer),
                         static_cast<std::size_t>(context.png.length));
  }
  // The input is ours: libansilove must not unmap it.
  context.buffer = static_cast<std::uint8_t*>(MAP_FAILED);
  ansilove_clean(&context);
  return result;
}

// The last rows of the picture, or the picture with black rows below.
Result<std::string> fit_to_rows(const std::string& png, std::size_t rows) {
  png_image in;
  std::memset(&in, 0, sizeof in);
  in.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&in, png.data(), png.size()))
    return Failure{language::sysop_text("cannot read libansilove's picture: ") + in.message};
  in.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> drawn(PNG_IMAGE_SIZE(in));
  if (!png_image_finish_read(&in, nullptr, drawn.data(), 0, nullptr))
    return Failure{language::sysop_text("cannot read libansilove's picture: ") + in.message};

  const std::size_t line = PNG_IMAGE_ROW_STRIDE(in);
  const std::size_t height = rows * kCellHeight;
  const std::size_t taken = std::min<std::size_t>(height, in.height);
  std::vector<unsigned char> screen(line * height, 0);
  std::memcpy(screen.data(), drawn.data() + (in.height - taken) * line, taken * line);

  png_image out;
  std::memset(&out, 0, sizeof out);
  out.version = PNG_IMAGE_VERSION;
  out.width = in.width;
  out.height = static_cast<png_uint_32>(height);
  out.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&out, nullptr, &size, 0, screen.data(), 0, nullptr))
    return Failure{language::sysop_text("cannot make the picture: ") + out.message};
  std::string encoded(size, '\0');
  if (!png_image_write_to_memory(&out, encoded.data(), &size, 0, screen.data(), 0, nullptr))
    return Failure{language::sysop_text("cannot make the picture: ") + out.message};
  encoded.resize(size);
  return encoded;
}

}  // namespace

Result<Picture> draw_screen(std::string_view terminal_bytes, std::size_t rows) {
  const std::string bytes = prepare(terminal_bytes, rows);
  if (row_bound(bytes) > kMostRows) {
    return Failure{language::filled(language::sysop_text("too long to draw: more than %s rows"),
                                    {std::to_string(kMostRows)})};
  }
  auto drawn = draw_with_ansilove(bytes);
  if (!drawn) return Failure{drawn.error()};
  if (rows == 0) return with_size(std::move(drawn.value()));
  auto fitted = fit_to_rows(drawn.value(), rows);
  if (!fitted) return Failure{fitted.error()};
  return with_size(std::move(fitted.value()));
}

}  // namespace kx::preview
