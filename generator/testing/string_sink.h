// A bulletin that tests read back: everything written, as one string.
#pragma once

#include <string>
#include <string_view>

#include "generator/text_sink.h"

namespace kx::news::testing {

class StringSink final : public TextSink {
 public:
  std::string bytes;

 protected:
  // Without a window every text arrives here, so bytes is always complete.
  void overflow(std::string_view text) override { bytes.append(text); }
};

}  // namespace kx::news::testing
