/*
 * Expands a module's format in one pass from left to right, pulling a value only when a text field
 * is reached. Every piece goes through append, which holds the result to its maximum length.
 */
#include "module_host/text_format.h"

#include <cstring>

namespace kx::host {

namespace {

constexpr std::string_view kPaddedField = "%-36s";
constexpr std::size_t kPaddedWidth = 36;

bool is_control(char c) {
  // Going through unsigned keeps bytes from 0x80 up, such as CP437 umlauts, from comparing as
  // negative and passing for control bytes.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

}  // namespace

std::string_view bounded_text(const char* text, std::size_t limit) {
  if (text == nullptr) return {};
  // The view points into the module's own memory and is good only as long as that is.
  return {text, strnlen(text, limit)};
}

std::string format_host_text(std::string_view format,
                             const std::function<const char*()>& next_value,
                             ValueControls controls) {
  std::string out;
  auto append = [&out](std::string_view piece) {
    out.append(piece.substr(0, kMaxFormattedLength - out.size()));
  };
  // Lives outside the lambda because value returns a view into it; the next value overwrites it,
  // so each is appended first.
  std::string shown;
  auto value = [&next_value, &shown, controls]() -> std::string_view {
    const char* text = next_value();
    if (text == nullptr) return "(null)";
    if (controls == ValueControls::Kept) return bounded_text(text, kMaxValueLength);
    shown = bounded_text(text, kMaxValueLength);
    for (char& c : shown) {
      if (is_control(c)) c = kControlPlaceholder;
    }
    return shown;
  };
  std::size_t i = 0;
  while (i < format.size() && out.size() < kMaxFormattedLength) {
    std::size_t percent = format.find('%', i);
    // Without another '%' the count is huge, and substr stops at the end of the format.
    append(format.substr(i, percent - i));
    if (percent == std::string_view::npos) break;
    std::string_view rest = format.substr(percent);
    if (rest.starts_with("%%")) {
      append("%");
      i = percent + 2;
    } else if (rest.starts_with("%s")) {
      append(value());
      i = percent + 2;
    } else if (rest.starts_with(kPaddedField)) {
      std::string_view text = value();
      append(text);
      // A 16-byte value gets 20 blanks, one of 40 bytes none.
      if (text.size() < kPaddedWidth) append(std::string(kPaddedWidth - text.size(), ' '));
      i = percent + kPaddedField.size();
    } else {
      // Only the '%' is used up: for "%d" the next round copies the "d" as plain text.
      append("%");
      i = percent + 1;
    }
  }
  return out;
}

}  // namespace kx::host
