#include "generator/source_file.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__) && !defined(KX_PORTABLE)
#include <emmintrin.h>
#endif

namespace kx::news {
namespace {

constexpr char kEndOfText = 0x1A;

constexpr auto kStopsLine = [] {
  std::array<bool, 256> stops{};
  stops['\r'] = stops['\n'] = stops[kEndOfText] = true;
  return stops;
}();

// The length of the text in front of the first CR, LF or end-of-text byte;
// sixteen bytes a step where the processor can.
std::size_t line_length(const char* begin, std::size_t available) {
  std::size_t i = 0;
#if defined(__SSE2__) && !defined(KX_PORTABLE)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i eot = _mm_set1_epi8(kEndOfText);
  for (; i + 16 <= available; i += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + i));
    __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                                 _mm_cmpeq_epi8(bytes, eot));
    if (int mask = _mm_movemask_epi8(stops))
      return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  while (i < available && !kStopsLine[static_cast<unsigned char>(begin[i])]) ++i;
  return i;
}

}  // namespace

SourceFile::SourceFile(std::unique_ptr<InputFile> file, IoStatus& status)
    : file_(std::move(file)), status_(status) {}

bool SourceFile::fill() {
  if (start_ < end_) return true;
  if (ended_ || status_.pending()) return false;
  ReadResult got = file_->read(buffer_.data(), buffer_.size());
  if (got.error) {
    status_.fail(got.error);
    return false;
  }
  start_ = 0;
  end_ = got.size;
  if (got.size == 0) ended_ = true;
  return got.size > 0;
}

bool SourceFile::at_end() {
  if (status_.pending() || !fill()) return true;
  return buffer_[start_] == kEndOfText;
}

void SourceFile::read_line(Line& line) {
  line.clear();
  while (fill()) {
    const char* begin = buffer_.data() + start_;
    std::size_t n = line_length(begin, end_ - start_);
    line.append({begin, n});
    start_ += n;
    if (start_ == end_) continue;
    char stop = buffer_[start_];
    if (stop == kEndOfText) return;  // stays in place: the file ends there
    ++start_;
    if (stop == '\r' && fill() && buffer_[start_] == '\n') ++start_;
    return;
  }
}

std::string_view SourceFile::next_line() {
  if (fill()) {
    const char* begin = buffer_.data() + start_;
    const std::size_t available = end_ - start_;
    const std::size_t n = line_length(begin, available);
    // A CR in the last byte needs the next read to tell CR LF from CR, and
    // that read would overwrite the line.
    const bool whole = n + 1 < available || (n + 1 == available && buffer_[start_ + n] != '\r');
    if (whole) {
      start_ += n;
      const char stop = buffer_[start_];
      if (stop != kEndOfText) {
        ++start_;
        if (stop == '\r' && buffer_[start_] == '\n') ++start_;
      }
      return {begin, std::min(n, Line::capacity)};
    }
  }
  read_line(spill_);
  return spill_;
}

void SourceFile::rewind() {
  if (status_.pending()) return;
  start_ = end_ = 0;
  ended_ = false;
  if (int error = file_->rewind()) status_.fail(error);
}

void SourceFile::close() {
  if (status_.pending()) return;
  if (int error = file_->close()) status_.fail(error);
}

}  // namespace kx::news
