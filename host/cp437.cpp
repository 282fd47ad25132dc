#include "host/cp437.h"

#include <langinfo.h>

#include <cerrno>
#include <cstring>

#include "common/iconv_handle.h"

namespace kx::host {

namespace {

Result<IconvHandle> open_converter(const char* to, const char* from) {
  IconvHandle handle = open_iconv(to, from);
  if (!handle) {
    return Failure{std::string("iconv cannot convert from ") + from + " to " + to + ": " +
                   std::strerror(errno)};
  }
  return handle;
}

// Converts all of input; false on a character that has no place in the
// target set or on a cut-off sequence.
bool convert_all(iconv_t descriptor, std::string_view input, std::string& output) {
  // Puts the descriptor back in its initial state, since create() uses one descriptor for 256
  // separate conversions and a failed one must not affect the next.
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  std::string in(input);
  char* in_cursor = in.data();
  std::size_t in_left = in.size();
  while (in_left > 0) {
    char buffer[256];
    char* out_cursor = buffer;
    std::size_t out_left = sizeof buffer;
    std::size_t done = iconv(descriptor, &in_cursor, &in_left, &out_cursor, &out_left);
    output.append(buffer, out_cursor);
    // E2BIG only means that buffer is full: the cursors have moved on and the next round continues
    // from there. Other errors, such as EINVAL for a cut-off sequence, end the conversion with
    // output partly filled.
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
  }
  return true;
}

}  // namespace

Result<Cp437ToUtf8> Cp437ToUtf8::create() {
  auto converter = open_converter("UTF-8", "CP437");
  if (!converter) return Failure{converter.error()};
  Cp437ToUtf8 table;
  for (int byte = 0; byte < 256; ++byte) {
    const char in = static_cast<char>(byte);
    std::string out;
    if (!convert_all(as_iconv(converter.value()), {&in, 1}, out) || out.empty()) {
      out = "?";
    }
    table.table_[byte] = std::move(out);
  }
  return table;
}

std::string Cp437ToUtf8::convert(std::string_view cp437) const {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) out += table_[static_cast<unsigned char>(c)];
  return out;
}

Result<std::string> utf8_to_cp437(std::string_view utf8) {
  auto converter = open_converter("CP437", "UTF-8");
  if (!converter) return Failure{converter.error()};
  std::string out;
  if (!convert_all(as_iconv(converter.value()), utf8, out)) {
    return Failure{"has characters that code page 437 does not hold"};
  }
  return out;
}

bool locale_is_utf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace kx::host
