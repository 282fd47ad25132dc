// A bulletin that tests read back: everything written, as one string.
#pragma once

#include <string>
#include <string_view>

#include "generator/text_sink.h"

namespace kx::news::testing {

class StringSink final : public TextSink {
 public:
  void write(std::string_view text) override { bytes.append(text); }
  std::string bytes;
};

}  // namespace kx::news::testing
