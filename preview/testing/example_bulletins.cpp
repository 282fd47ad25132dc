/*
 * Has kx-news write its bulletins into a scratch folder and decodes the pictures that tests make
 * there.
 */
#include "preview/testing/example_bulletins.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "testing/child_process.h"

namespace kx::preview::testing {

ExampleBulletins::ExampleBulletins(const std::string& kx_news,
                                   const std::filesystem::path& examples) {
  for (const char* name : {"news.txt", "KX-News.CFG"})
    std::filesystem::copy_file(examples / name, folder_.path() / name);
  // kx-news gets no arguments and works in the current folder. The member inside_ is initialised
  // before this body runs, so that is already the scratch folder.
  if (kx::testing::run_to_end({kx_news}).status != 0)
    throw std::runtime_error("kx-news failed on the examples");
}

Pixels ExampleBulletins::picture(const std::string& name) const {
  auto pixels = decode_png(folder_.read(name));
  EXPECT_TRUE(pixels) << name << " is no PNG picture";
  return pixels.value_or(Pixels{});
}

}  // namespace kx::preview::testing
