/*
 * Splits the stored bytes of the news source into lines and hands each line to the encoding check
 * and then to the topic check. The whole check either gets the bytes itself through stored() or
 * takes in parts checked apart with take(); both ways end with finish(), after which further bytes
 * are ignored. Each part writes what it finds into a PartFound of its own, so that its worker need
 * not touch the findings of the whole file.
 */
#include "generator/source_check.h"

#include <vector>

#include "generator/utf8_input_file.h"

namespace kx::news {

SourceCheck::SourceCheck(const Configuration& configuration, Findings& findings)
    : configuration_(configuration),
      findings_(findings),
      encoding_(configuration.source_charset),
      topics_(configuration, findings, plain_columns_) {}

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
  // A last line without a line end comes out only here, so the topic check must be finished after
  // it.
  lines_.finish([this](const SplitLine& line) {
    encoding_.line(line);
    topics_.line(line);
  });
  topics_.finish();
  encoding_.finish(findings_);
}

SourceCheck::Part::Part(SourceCheck& whole, PartFound& found, bool at_file_start)
    : found_(found),
      topics_(whole.configuration_, found.findings_, whole.plain_columns_, at_file_start) {
  topics_.count_only_when(whole.full_);
}

void SourceCheck::Part::stored(std::string_view bytes) {
  lines_.feed(bytes, [this](const SplitLine& line) {
    found_.encoding_.line(line);
    topics_.line(line);
  });
}

void SourceCheck::Part::finish() {
  found_.text_ended_ = lines_.ended();
  lines_.finish([this](const SplitLine& line) {
    found_.encoding_.line(line);
    topics_.line(line);
  });
  topics_.finish();
  found_.lines_ = lines_.lines();
  found_.every_box_told_ = topics_.every_box_told();
  found_.every_box_left_out_ = topics_.every_box_left_out();
}

void SourceCheck::take(const PartFound& found) {
  // The findings come as the file's check would have told them: this
  // part's own, each at its line of the file, but that no box fits only
  // where no part before told it.
  for (const Finding& part_finding : found.findings_.as_they_came()) {
    if (part_finding.kind == FindingKind::EveryHeaderWide && every_box_told_) continue;
    Finding finding = part_finding;
    finding.line += lines_before_;
    findings_.add(std::move(finding));
  }
  std::uint64_t left_out = found.findings_.untold(CheckedFile::NewsSource);
  // The part counted its own finding that no box fits among the untold; an earlier part has told
  // it, so it is not one more.
  if (found.every_box_left_out_ && every_box_told_) --left_out;
  findings_.add_untold(CheckedFile::NewsSource, left_out);
  every_box_told_ = every_box_told_ || found.every_box_told_;
  encoding_.take(found.encoding_, lines_before_);
  // Raised last: the findings and the encoding check above need the lines in front of this part,
  // without its own.
  lines_before_ += found.lines_;
  if (findings_.full(CheckedFile::NewsSource)) full_.store(true, std::memory_order_relaxed);
}

Opened<InputFile> source_text(std::unique_ptr<InputFile> stored, SourceCharset charset,
                              SourceCheck* check) {
  if (check != nullptr)
    stored = std::make_unique<SeenInputFile>(
        std::move(stored), [check](std::string_view bytes) { check->stored(bytes); });
  if (charset != SourceCharset::Utf8) return {0, std::move(stored)};
  return Utf8InputFile::wrap(std::move(stored));
}

int read_for_check(InputFile& stored, SourceCheck& check) {
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const ReadResult got = stored.read(buffer.data(), buffer.size());
    // A failed read leaves the check unfinished; finish() runs only after the end of the file or
    // of the text.
    if (got.error) return got.error;
    if (got.size == 0) break;
    check.stored({buffer.data(), got.size});
    if (check.text_ended()) break;
  }
  check.finish();
  return 0;
}

}  // namespace kx::news
