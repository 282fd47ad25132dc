// pex-host's drop-file readers: the first byte picks the kind and what is
// asked for, the rest is the file. A reading never fails without naming the
// line, never hands back a name with control bytes, and never echoes what a
// line holds in its message.
#include <cstdlib>
#include <string>

#include "door/drop_file.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kx::door::DropFileKind;
  if (size == 0) return 0;
  const DropFileKind kinds[] = {DropFileKind::DoorSys, DropFileKind::Door32Sys,
                                DropFileKind::DorInfo};
  const DropFileKind kind = kinds[data[0] % 3];
  const kx::door::DropFileRequest request{(data[0] & 0x10) != 0, (data[0] & 0x20) != 0};
  const std::string_view file = kx::fuzz::as_text(data + 1, size - 1);
  const auto caller = kx::door::read_drop_file(kind, file, request);
  if (!caller) {
    if (caller.error().find("line") == std::string::npos &&
        caller.error().find("empty") == std::string::npos) {
      std::abort();
    }
    return 0;
  }
  for (const char c : caller.value().name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) std::abort();
  }
  return 0;
}
