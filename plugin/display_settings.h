// The two settings of one run. Each keeps at most its own number of
// characters; a longer value is cut, so the fields never reach into each
// other.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kx::nd {

class DisplaySettings {
 public:
  static constexpr std::size_t kBaseNameSize = 12;
  static constexpr std::size_t kQuestionModeSize = 3;

  // Display-file name without folder or extension.
  std::string_view base_name() const { return base_name_; }
  // Only "ASK", in any letter case, means anything.
  std::string_view question_mode() const { return question_mode_; }

  void set_base_name(std::string_view text) { base_name_ = text.substr(0, kBaseNameSize); }
  void set_question_mode(std::string_view text) {
    question_mode_ = text.substr(0, kQuestionModeSize);
  }

 private:
  std::string base_name_;
  std::string question_mode_;
};

}  // namespace kx::nd
