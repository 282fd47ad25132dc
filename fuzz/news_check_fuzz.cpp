// The check of the sysop's files: the input is the configuration, a byte
// 0x00, then news.txt (or only news.txt). A run tells the same as a check
// and ends alike (refused where the configuration names a bulletin as a
// web file), the same on the vector and the portable scans, each reading in
// pieces of a size that the input's length picks (one size for each scan
// and input, which the fuzzer varies with the length); the run's bulletins
// and console are those of a run without a check; the check writes nothing;
// every finding is one line that names its file and holds nothing but
// printable ASCII. One input in sixteen has the files read as on disk, where
// the web texts are made on a thread of their own (see topic_passes).
#include <cstdlib>
#include <iterator>

#include "fuzz/both_variants.h"
#include "fuzz/fuzz_input.h"
#include "generator/generator_run.h"

namespace {

constexpr std::size_t kReadSizes[] = {1, 2, 7, 16, 256, 1 << 20};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view news = kx::fuzz::as_text(data, size);
  std::string_view configuration;
  if (news.find('\0') != std::string_view::npos) configuration = kx::fuzz::take_until_nul(news);
  constexpr std::size_t kSizes = std::size(kReadSizes);
  const bool shared = size % 16 == 0;
  const auto expected =
      kx::fuzz::checked_run(configuration, news, kReadSizes[size % kSizes], shared);
  // Exit codes, then the run's console and bulletins, its findings and the
  // check's.
  const std::string& run_code = expected[0];
  const std::string& run_findings = expected[4];
  const std::string& check_code = expected[5];
  const std::string& check_findings = expected[6];
  // A configuration that names a bulletin as a web file is refused alike.
  const std::string refused = std::to_string(kx::news::kExitSourceIsBulletin);
  if (run_code != check_code || (run_code != "0" && run_code != refused)) std::abort();
  if (run_findings != check_findings || !expected[7].empty()) std::abort();
  const auto plain = kx::fuzz::generator_run(configuration, news, 1 << 20, false);
  for (std::size_t i = 1; i <= 3; ++i) {
    if (plain[i] != expected[i]) std::abort();
  }
  std::string_view lines = run_findings;
  while (!lines.empty()) {
    const std::size_t end = lines.find('\n');
    if (end == std::string_view::npos) std::abort();
    const std::string_view line = lines.substr(0, end);
    if (!line.starts_with("news.txt:") && !line.starts_with("KX-News.CFG:")) std::abort();
    for (char c : line) {
      if (c < 0x20 || c > 0x7E) std::abort();
    }
    lines.remove_prefix(end + 1);
  }
  const std::size_t portable_read = kReadSizes[size / kSizes % kSizes];
  if (kx_portable::fuzz::checked_run(configuration, news, portable_read, shared) != expected)
    std::abort();
  return 0;
}
