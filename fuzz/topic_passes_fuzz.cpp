// Both topic passes of a whole run over the in-memory file system: the input
// is the configuration, a byte 0x00, then news.txt (or only news.txt). The
// vector and the portable scans, each reading the files in pieces of a size
// that the input's length picks, give the same bulletins and console; both
// bulletins are complete, or none is written where the configuration names
// a bulletin as a web file. One size for each scan and input, not every size
// for every input: as the fuzzer varies an input's length it varies the
// sizes, and each input costs two runs instead of seven. Likewise one input
// in sixteen has the files read as on disk, where the web texts are made on
// a thread of their own; the others make them on the run's thread, at a
// fraction of the cost.
#include <cstdlib>
#include <iterator>

#include "fuzz/both_variants.h"
#include "fuzz/fuzz_input.h"
#include "generator/generator_run.h"

namespace {

// Reads of one to three bytes cut every line end and marker somewhere; 16 is
// a vector step; 255 and 256 lie at the longest line; the last reads the
// source in one.
constexpr std::size_t kReadSizes[] = {1, 2, 3, 16, 255, 256, 1 << 20};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view news = kx::fuzz::as_text(data, size);
  std::string_view configuration;
  if (news.find('\0') != std::string_view::npos) configuration = kx::fuzz::take_until_nul(news);
  constexpr std::size_t kSizes = std::size(kReadSizes);
  const bool shared = size % 16 == 0;
  const auto vector =
      kx::fuzz::generator_run(configuration, news, kReadSizes[size % kSizes], shared);
  if (vector[0] == std::to_string(kx::news::kExitSourceIsBulletin)) {
    // The configuration names a bulletin as a web file: nothing is written.
    if (vector[2] != "(none)" || vector[3] != "(none)") std::abort();
  } else {
    if (vector[0] != "0") std::abort();
    for (std::size_t bulletin : {2, 3}) {
      if (!vector[bulletin].ends_with("\x01\r\n")) std::abort();
    }
  }
  const std::size_t portable_read = kReadSizes[size / kSizes % kSizes];
  if (kx_portable::fuzz::generator_run(configuration, news, portable_read, shared) != vector)
    std::abort();
  return 0;
}
