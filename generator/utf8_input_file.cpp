/*
 * Decodes UTF-8 into code page 437 while it is read. read() has fill() gather the bytes held back
 * earlier and fresh ones from the file, decodes them, and keeps what was not consumed in waiting_
 * for the next round. The two share waiting_, ended_ and at_file_start_, which rewind() resets
 * together.
 */
#include "generator/utf8_input_file.h"

#include <cstring>
#include <string_view>

namespace kx::news {

Opened<InputFile> Utf8InputFile::wrap(std::unique_ptr<InputFile> file) {
  Opened<Utf8ToCp437> decoder = Utf8ToCp437::open();
  if (decoder.error) return {decoder.error, nullptr};
  // Plain new, as make_unique cannot reach the private constructor.
  return {0,
          std::unique_ptr<InputFile>(new Utf8InputFile(std::move(file), std::move(decoder.file)))};
}

// The part gets its own copy of the decoder, so parts read on several threads do not share one.
std::unique_ptr<InputFile> Utf8InputFile::text_of(std::unique_ptr<InputFile> part,
                                                  bool at_file_start) {
  return std::unique_ptr<InputFile>(
      new Utf8InputFile(std::move(part), std::make_unique<Utf8ToCp437>(*decoder_), at_file_start));
}

Utf8InputFile::Undecoded Utf8InputFile::fill(char* to, std::size_t capacity) {
  Undecoded undecoded;
  if (to != waiting_.data()) std::memcpy(to, waiting_.data(), waiting_size_);
  undecoded.size = waiting_size_;
  waiting_size_ = 0;
  if (!ended_ && undecoded.size < capacity) {
    const ReadResult got = file_->read(to + undecoded.size, capacity - undecoded.size);
    if (got.error) {
      // What waited still waits.
      std::memmove(waiting_.data(), to, undecoded.size);
      waiting_size_ = undecoded.size;
      return {got.error, 0, 0};
    }
    if (got.size == 0) ended_ = true;
    undecoded.size += got.size;
  }
  // With only EF BB read the question stays open; BF then sets from to 3. A file that ends sooner
  // has no mark.
  if (at_file_start_ && (undecoded.size >= kByteOrderMark.size() || ended_)) {
    if (std::string_view(to, undecoded.size).starts_with(kByteOrderMark))
      undecoded.from = kByteOrderMark.size();
    at_file_start_ = false;
  }
  return undecoded;
}

ReadResult Utf8InputFile::read(char* buffer, std::size_t capacity) {
  if (capacity == 0) return {};
  for (;;) {
    // A large room is decoded in place; a small one from what waits.
    const bool in_place = capacity > kWaiting;
    // In place there are at least 17 bytes for at most 16 waiting, so fill() has room to read.
    char* const to = in_place ? buffer : waiting_.data();
    const Undecoded undecoded = fill(to, in_place ? capacity : kWaiting);
    if (undecoded.error) return {undecoded.error, 0};
    const std::string_view bytes(to + undecoded.from, undecoded.size - undecoded.from);
    // The mark is told from text only once three bytes are there.
    const Decoded done =
        at_file_start_ ? Decoded{} : decoder_->decode(bytes, {buffer, capacity}, ended_);
    // What is left waits: a character cut off, or what the room lacked.
    const std::string_view left = bytes.substr(done.consumed);
    // memmove, since left may lie in waiting_ itself.
    std::memmove(waiting_.data(), left.data(), left.size());
    waiting_size_ = left.size();
    if (done.produced > 0) return {0, done.produced};
    // Otherwise another round: a size of 0 would tell the caller that the file has ended.
    if (ended_ && waiting_size_ == 0) return {};
  }
}

int Utf8InputFile::rewind() {
  if (int error = file_->rewind()) return error;
  waiting_size_ = 0;
  ended_ = false;
  at_file_start_ = true;
  return 0;
}

int Utf8InputFile::close() { return file_->close(); }

}  // namespace kx::news
