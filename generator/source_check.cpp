#include "generator/source_check.h"

#include <cstdint>
#include <vector>

#include "generator/source_file.h"
#include "generator/utf8_input_file.h"

namespace kx::news {

SourceCheck::SourceCheck(const Configuration& configuration, Findings& findings)
    : read_as_(configuration.source_charset),
      findings_(findings),
      encoding_(configuration.source_charset),
      topics_(configuration.colours, findings) {}

void SourceCheck::stored(std::string_view bytes) {
  if (finished_) return;
  if (decoding()) {
    stored_lines_.feed(bytes, [this](const SplitLine& line) { encoding_.line(line); });
  } else {
    stored_lines_.feed(bytes, [this](const SplitLine& line) {
      encoding_.line(line);
      topics_.line(line);
    });
  }
}

void SourceCheck::decoded(std::string_view bytes) {
  if (finished_ || !decoding()) return;
  decoded_lines_.feed(bytes, [this](const SplitLine& line) { topics_.line(line); });
}

bool SourceCheck::text_ended() const {
  return finished_ || (decoding() ? decoded_lines_ : stored_lines_).ended();
}

void SourceCheck::finish() {
  if (finished_) return;
  finished_ = true;
  stored_lines_.finish([this](const SplitLine& line) {
    encoding_.line(line);
    if (!decoding()) topics_.line(line);
  });
  if (decoding()) decoded_lines_.finish([this](const SplitLine& line) { topics_.line(line); });
  topics_.finish();
  encoding_.finish(findings_);
}

Opened<InputFile> source_text(std::unique_ptr<InputFile> stored, SourceCharset charset,
                              SourceCheck* check) {
  auto seen = [check](std::unique_ptr<InputFile> file, SeenInputFile::See see) {
    if (check == nullptr) return file;
    return std::unique_ptr<InputFile>(
        std::make_unique<SeenInputFile>(std::move(file), *check, see));
  };
  stored = seen(std::move(stored), &SourceCheck::stored);
  if (charset != SourceCharset::Utf8) return {0, std::move(stored)};
  Opened<InputFile> decoded = Utf8InputFile::wrap(std::move(stored));
  if (decoded.error) return decoded;
  return {0, seen(std::move(decoded.file), &SourceCheck::decoded)};
}

int read_for_check(InputFile& text, SourceCheck& check) {
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const ReadResult got = text.read(buffer.data(), buffer.size());
    if (got.error) return got.error;
    if (got.size == 0 || check.text_ended()) break;
  }
  check.finish();
  return 0;
}

CheckApart::CheckApart(InputFile& stored, SourceCharset charset, SourceCheck& check)
    : thread_([&stored, charset, &check] {
        // A file that cannot be read so tells nothing more; the run reads it
        // as it does.
        const Opened<InputFile> text =
            source_text(read_by_offsets(stored, 0, UINT64_MAX), charset, &check);
        if (text.error == 0) (void)read_for_check(*text.file, check);
      }) {}

}  // namespace kx::news
