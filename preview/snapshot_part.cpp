// The snapshot part's entry: kx-preview's drawing and whole-file writing
// behind the table of snapshot_part.h.
#include "preview/snapshot_part.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "preview/picture_file.h"
#include "preview/preview_run.h"

namespace {

// Returns 1, the table's failure code, so that callers can return its result directly.
std::int32_t fail(std::string_view text, char* message, std::size_t message_size) {
  // With a size of 0 there is no room even for the NUL, and message_size - 1 would wrap round to a
  // huge length. A size of 8 takes at most 7 bytes of text.
  if (message_size > 0) {
    const std::size_t length = std::min(text.size(), message_size - 1);
    std::memcpy(message, text.data(), length);
    message[length] = '\0';
  }
  return 1;
}

std::int32_t check_path(const char* path, char* message, std::size_t message_size) {
  if (auto problem = kx::preview::check_writable_path(path))
    return fail(problem->message, message, message_size);
  return 0;
}

std::int32_t write_picture(const char* path, const char* bytes, std::size_t size,
                           std::uint32_t rows, char* message, std::size_t message_size) {
  auto picture = kx::preview::write_screen_picture(path, {bytes, size}, rows);
  if (!picture) return fail(picture.error(), message, message_size);
  return 0;
}

// Positional: the order must match the fields of KxSnapshotPart. Static storage keeps the returned
// pointer valid after the call.
constexpr KxSnapshotPart kPart = {KX_SNAPSHOT_PART_VERSION, check_path, write_picture};

}  // namespace

// C linkage keeps the symbol's name equal to KX_SNAPSHOT_PART_SYMBOL.
extern "C" [[gnu::visibility("default")]] const KxSnapshotPart* kx_snapshot_part(void) {
  return &kPart;
}
