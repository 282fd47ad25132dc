// The bulletins that kx-news writes from the shipped examples, in a scratch
// folder that is the current one, for tests that draw them.
#pragma once

#include <filesystem>
#include <string>

#include "preview/testing/png_pixels.h"
#include "testing/files.h"

namespace kx::preview::testing {

class ExampleBulletins {
 public:
  // Copies news.txt and KX-News.CFG from examples and runs kx-news on them;
  // throws when it fails.
  ExampleBulletins(const std::string& kx_news, const std::filesystem::path& examples);

  const kx::testing::ScratchFolder& folder() const { return folder_; }
  // The PNG picture of that name in the folder, decoded; empty when there is
  // none (the test fails then).
  Pixels picture(const std::string& name) const;

 private:
  kx::testing::ScratchFolder folder_;
  kx::testing::ScopedCurrentFolder inside_{folder_.path()};
};

}  // namespace kx::preview::testing
