// Host texts from a module: format strings with "%s" fields, and the bounds
// within which the host reads a module's texts.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kx::host {

// Longest format string, and longest value of one field, that the host reads
// from a module; anything beyond is not looked at.
inline constexpr std::size_t kMaxFormatLength = 16 * 1024;
inline constexpr std::size_t kMaxValueLength = 4 * 1024;
// Longest text that one print or log call makes.
inline constexpr std::size_t kMaxFormattedLength = 64 * 1024;

// A module's zero-terminated text, read up to limit bytes; a null pointer is
// an empty text.
std::string_view bounded_text(const char* text, std::size_t limit);

// Stands in for a control byte of a value, which the caller's terminal would
// otherwise take as a command: one column, visible.
inline constexpr char kControlPlaceholder = '?';

// Formats a host text. "%s" takes the next value; "%-36s" takes it
// left-aligned and padded with blanks to 36 columns, never cut; "%%" is one
// '%'. Any other '%' stands for itself and takes no value, so a format can
// never pull more values than it names as texts. A null value shows as
// "(null)". Values come from outside (a caller's name, a path): for the
// caller's screen their control bytes (below 0x20, and 0x7F) become
// kControlPlaceholder, while the format keeps its own display codes; the log
// blanks every control byte itself. The result is cut at
// kMaxFormattedLength bytes.
enum class ValueControls { Replaced, Kept };
std::string format_host_text(std::string_view format,
                             const std::function<const char*()>& next_value,
                             ValueControls controls = ValueControls::Replaced);

}  // namespace kx::host
