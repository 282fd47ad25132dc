// The settings of one run. Each keeps at most its own number of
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
  static constexpr std::size_t kLanguageSize = 12;

  // Display-file name without folder or extension.
  std::string_view base_name() const { return base_name_; }
  // Only "ASK", in any letter case, means anything.
  std::string_view question_mode() const { return question_mode_; }
  // The callers' language as the settings file names it ("EN"); empty: none.
  std::string_view language() const { return language_; }

  void set_base_name(std::string_view text) { base_name_ = text.substr(0, kBaseNameSize); }
  void set_question_mode(std::string_view text) {
    question_mode_ = text.substr(0, kQuestionModeSize);
  }
  void set_language(std::string_view text) { language_ = text.substr(0, kLanguageSize); }

 private:
  std::string base_name_;
  std::string question_mode_;
  std::string language_;
};

}  // namespace kx::nd
