#include "generator/source_check.h"

#include <cstdint>
#include <vector>

#include "generator/source_file.h"
#include "generator/utf8_input_file.h"

namespace kx::news {

SourceCheck::SourceCheck(const Configuration& configuration, Findings& findings)
    : findings_(findings),
      encoding_(configuration.source_charset),
      topics_(configuration, findings) {}

void SourceCheck::stored(std::string_view bytes) {
  if (finished_) return;
  lines_.feed(bytes, [this](const SplitLine& line) {
    encoding_.line(line);
    topics_.line(line);
  });
}

void SourceCheck::finish() {
  if (finished_) return;
  finished_ = true;
  lines_.finish([this](const SplitLine& line) {
    encoding_.line(line);
    topics_.line(line);
  });
  topics_.finish();
  encoding_.finish(findings_);
}

Opened<InputFile> source_text(std::unique_ptr<InputFile> stored, SourceCharset charset,
                              SourceCheck* check) {
  if (check != nullptr) stored = std::make_unique<SeenInputFile>(std::move(stored), *check);
  if (charset != SourceCharset::Utf8) return {0, std::move(stored)};
  return Utf8InputFile::wrap(std::move(stored));
}

int read_for_check(InputFile& stored, SourceCheck& check) {
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const ReadResult got = stored.read(buffer.data(), buffer.size());
    if (got.error) return got.error;
    if (got.size == 0) break;
    check.stored({buffer.data(), got.size});
    if (check.text_ended()) break;
  }
  check.finish();
  return 0;
}

CheckApart::CheckApart(InputFile& stored, SourceCheck& check)
    : thread_([&stored, &check] {
        // A file that cannot be read so tells nothing more; the run reads it
        // as it does.
        (void)read_for_check(*read_by_offsets(stored, 0, UINT64_MAX), check);
      }) {}

}  // namespace kx::news
