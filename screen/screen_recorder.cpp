#include "screen/screen_recorder.h"

namespace kx::screen {

namespace {

// Lines that have scrolled away are dropped once this much has come since
// the last time, so that a long display costs little time and memory.
constexpr std::size_t kForgetAbove = 64 * 1024;

}  // namespace

ScreenRecorder::ScreenRecorder(CallerTerminal* shown, std::size_t keep_lines)
    : shown_(shown), keep_lines_(keep_lines), forget_above_(kForgetAbove) {}

void ScreenRecorder::write(std::string_view cp437) {
  if (shown_ != nullptr) shown_->write(cp437);
  // A clear may have begun at the end of the last write.
  std::size_t search =
      kept_.size() < kAnsiClearScreen.size() ? 0 : kept_.size() - kAnsiClearScreen.size() + 1;
  kept_.append(cp437);
  std::size_t cleared = std::string::npos;
  for (std::size_t at = kept_.find(kAnsiClearScreen, search); at != std::string::npos;
       at = kept_.find(kAnsiClearScreen, at + 1))
    cleared = at;
  if (cleared != std::string::npos) forget(cleared + kAnsiClearScreen.size());

  if (keep_lines_ == 0 || kept_.size() <= forget_above_) return;
  // Keep the open line and the keep_lines lines before it.
  std::size_t cut = kept_.size();
  for (std::size_t lines = 0; lines <= keep_lines_ && cut != 0; ++lines) {
    const std::size_t line_end = kept_.rfind('\n', cut - 1);
    cut = line_end == std::string::npos ? 0 : line_end;
  }
  if (cut > 0) {
    forget(cut + 1);
  } else {
    // Few lines, but long ones: what fills the screen lies in the last
    // bytes. The cut goes in front of a sequence, never into one.
    const std::size_t escape = kept_.find('\x1B', kept_.size() - kForgetAbove);
    forget(escape == std::string::npos ? kept_.size() - kForgetAbove : escape);
  }
  forget_above_ = kept_.size() + kForgetAbove;
}

std::optional<char> ScreenRecorder::read_key() {
  if (shown_ == nullptr) return std::nullopt;
  return shown_->read_key();
}

void ScreenRecorder::drop_rest_of_line() {
  if (shown_ != nullptr) shown_->drop_rest_of_line();
}

std::string ScreenRecorder::screen() const {
  if (kept_.empty()) return {};
  return attributes_at_start_.sequence() + kept_;
}

void ScreenRecorder::forget(std::size_t count) {
  attributes_at_start_.apply_all(std::string_view(kept_).substr(0, count));
  kept_.erase(0, count);
}

}  // namespace kx::screen
