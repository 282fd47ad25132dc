// pex-host's splitter of a bulletin into preamble, topics and footer: the
// pieces give the bulletin back byte for byte, in order, and cutting the
// input anywhere changes nothing. The first byte picks the size of the
// pieces fed.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "topics/bulletin_topics.h"

namespace {

struct Split {
  std::string joined;
  std::vector<std::pair<kx::topics::BulletinPart, std::size_t>> parts;
  bool operator==(const Split&) const = default;
};

Split split(std::string_view bulletin, std::size_t piece) {
  Split result;
  kx::topics::BulletinSplitter splitter(
      [&result](kx::topics::BulletinPart part, std::size_t topic, std::string_view bytes) {
        result.joined += bytes;
        if (result.parts.empty() || result.parts.back() != std::pair{part, topic}) {
          // Parts come in order: preamble, topics counted up, footer.
          if (!result.parts.empty() && part < result.parts.back().first) std::abort();
          result.parts.emplace_back(part, topic);
        }
      });
  for (std::size_t at = 0; at < bulletin.size(); at += piece) {
    splitter.feed(bulletin.substr(at, piece));
  }
  splitter.finish();
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bulletin = kx::fuzz::as_text(data + 1, size - 1);
  const Split whole = split(bulletin, bulletin.size() + 1);
  if (whole.joined != bulletin) std::abort();
  if (split(bulletin, data[0] % 16 + 1) != whole) std::abort();
  return 0;
}
