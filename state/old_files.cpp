/*
 * Turns line-based text files into entries. read_old_lines joins the pieces it reads into whole
 * lines and passes each non-empty one to a callback, while parse_old_login and parse_old_topic
 * each take one such line and give nothing when it is damaged. The views handed to the callback,
 * and the name in an OldLogin made from one, point into a buffer that is reused, so whatever must
 * outlast the call has to be copied.
 */
#include "state/old_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

#include "common/descriptor.h"
#include "common/number_text.h"
#include "common/system_messages.h"
#include "common/text_lines.h"

namespace kx::state {

namespace {

constexpr std::size_t kStampLength = 19;
// Far beyond any board's callers or topics; a larger file is none of ours.
constexpr off_t kMaxOldFileSize = off_t{1} << 30;

// Splits off the next word of line, separated by one blank.
std::string_view next_word(std::string_view& line) {
  const std::size_t blank = line.find(' ');
  const std::string_view word = line.substr(0, blank);
  // Without a blank the whole rest is the word and line ends up empty. Of two blanks in a row, the
  // second yields an empty word.
  line.remove_prefix(blank == std::string_view::npos ? line.size() : blank + 1);
  return word;
}

}  // namespace

bool is_recordable_name(std::string_view name) {
  if (name.empty() || name.front() == ' ' || name.back() == ' ') return false;
  for (char c : name) {
    // Where char is signed, a CP437 byte such as 0x81 would be negative and count as a control
    // byte without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

std::optional<OldLogin> parse_old_login(std::string_view line) {
  const auto stamp = pex::parse_stamp_text(line.substr(0, kStampLength));
  // The length test must come before line[kStampLength]: a bare 19-character stamp has no byte
  // there.
  if (!stamp || line.size() <= kStampLength + 1 || line[kStampLength] != ' ') return std::nullopt;
  const std::string_view name = line.substr(kStampLength + 1);
  if (!is_recordable_name(name)) return std::nullopt;
  return OldLogin{name, *stamp};
}

std::optional<OldTopic> parse_old_topic(std::string_view line) {
  const std::string_view digest_text = next_word(line);
  const auto digest = parse_number<std::uint64_t>(digest_text, 16);
  const auto first_seen = parse_number<std::time_t>(next_word(line));
  const auto last_seen = parse_number<std::time_t>(next_word(line));
  // The digest needs its own length test, since "b" and "000000000000000b" are the same number.
  // Equal times pass, as for a topic seen once.
  if (digest_text.size() != 16 || !digest || !first_seen || !last_seen || !line.empty() ||
      *last_seen < *first_seen) {
    return std::nullopt;
  }
  return OldTopic{*digest, *first_seen, *last_seen};
}

Result<bool> read_old_lines(const std::string& path, std::string_view what,
                            const std::function<void(std::size_t, std::string_view)>& take) {
  const std::string named = std::string(what) + " " + path;
  int error = 0;
  Descriptor file = open_without_blocking(path, O_RDONLY, error);
  if (!file.valid()) {
    if (error == ENOENT) return true;
    return Failure{"cannot open " + named + ": " + english_strerror(error)};
  }
  struct stat info;
  if (fstat(file.get(), &info) != 0) {
    return Failure{"cannot read " + named + ": " + english_strerror(errno)};
  }
  // Checked after the open, on the descriptor itself, so that the file examined is the file read.
  if (!S_ISREG(info.st_mode)) return Failure{named + " is no regular file"};
  if (info.st_size > kMaxOldFileSize) return Failure{named + " is too large"};

  std::size_t number = 0;
  std::string rest;
  auto hand_on = [&](std::string_view line) {
    ++number;
    // Done on the joined line, so a CR is also dropped when its LF opens the next piece.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!line.empty()) take(number, line);
  };
  off_t total = 0;
  const int read_error = read_pieces(file.get(), [&](std::string_view piece) {
    // Counted again while reading, because the file may have grown since fstat gave its size.
    total += static_cast<off_t>(piece.size());
    if (total > kMaxOldFileSize) return false;
    while (!piece.empty()) {
      const TextLine line = cut_line(piece);
      if (line.end.empty()) {
        // The rest of the line comes with the next piece.
        rest.append(line.text);
      } else if (rest.empty()) {
        hand_on(line.text);
      } else {
        rest.append(line.text);
        hand_on(rest);
        rest.clear();
      }
    }
    return true;
  });
  if (read_error != 0) return Failure{"cannot read " + named + ": " + english_strerror(read_error)};
  if (total > kMaxOldFileSize) return Failure{named + " is too large"};
  // A last line without a line end is still waiting in rest.
  if (!rest.empty()) hand_on(rest);
  return true;
}

}  // namespace kx::state
