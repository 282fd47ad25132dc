#include "generator/utf8_input_file.h"

#include <cstring>
#include <string_view>

namespace kx::news {

Opened<InputFile> Utf8InputFile::wrap(std::unique_ptr<InputFile> file) {
  Opened<Utf8ToCp437> decoder = Utf8ToCp437::open();
  if (decoder.error) return {decoder.error, nullptr};
  return {0,
          std::unique_ptr<InputFile>(new Utf8InputFile(std::move(file), std::move(decoder.file)))};
}

std::unique_ptr<InputFile> Utf8InputFile::text_of(std::unique_ptr<InputFile> part,
                                                  bool at_file_start) {
  return std::unique_ptr<InputFile>(
      new Utf8InputFile(std::move(part), std::make_unique<Utf8ToCp437>(*decoder_), at_file_start));
}

int Utf8InputFile::refill() {
  std::memmove(undecoded_.data(), undecoded_.data() + start_, end_ - start_);
  end_ -= start_;
  start_ = 0;
  ReadResult got = file_->read(undecoded_.data() + end_, undecoded_.size() - end_);
  if (got.error) return got.error;
  if (got.size == 0) ended_ = true;
  end_ += got.size;
  return 0;
}

ReadResult Utf8InputFile::read(char* buffer, std::size_t capacity) {
  if (capacity == 0) return {};
  for (;;) {
    std::string_view undecoded(undecoded_.data() + start_, end_ - start_);
    if (at_file_start_) {
      // The mark is told from text only once three bytes are there.
      if (undecoded.size() < kByteOrderMark.size() && !ended_) {
        if (int error = refill()) return {error, 0};
        continue;
      }
      if (undecoded.starts_with(kByteOrderMark)) start_ += kByteOrderMark.size();
      at_file_start_ = false;
      continue;
    }
    if (!undecoded.empty()) {
      Decoded done = decoder_->decode(undecoded, {buffer, capacity}, ended_);
      start_ += done.consumed;
      if (done.produced > 0) return {0, done.produced};
    }
    if (ended_) return {};
    // Nothing decoded yet: empty, or a character cut off by the last read.
    if (int error = refill()) return {error, 0};
  }
}

int Utf8InputFile::rewind() {
  if (int error = file_->rewind()) return error;
  start_ = end_ = 0;
  ended_ = false;
  at_file_start_ = true;
  return 0;
}

int Utf8InputFile::close() { return file_->close(); }

}  // namespace kx::news
