#include "common/system_messages.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kx {
namespace {

// The process asks for German messages, as a sysop's locale may (where the
// system has no German texts, its reasons stay English anyway).
class GermanMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LANGUAGE", "de", 1);
    std::setlocale(LC_MESSAGES, "C.UTF-8");
  }
  void TearDown() override {
    std::setlocale(LC_MESSAGES, "C");
    unsetenv("LANGUAGE");
  }
};

TEST_F(GermanMessages, TheSystemsReasonsStayEnglish) {
  const std::string in_the_locale = std::strerror(ENOENT);
  EXPECT_EQ(english_strerror(ENOENT), "No such file or directory");
  EXPECT_EQ(english_strerror(ENOSPC), "No space left on device");
  {
    EnglishSystemMessages english;
    EXPECT_EQ(std::string(std::strerror(EACCES)), "Permission denied");
    EXPECT_EQ(dlopen("/nonexistent/kx-module.so", RTLD_NOW), nullptr);
    const char* reason = dlerror();
    ASSERT_NE(reason, nullptr);
    EXPECT_NE(std::string(reason).find("No such file or directory"), std::string::npos) << reason;
  }
  // The scope gives the locale back.
  EXPECT_EQ(std::string(std::strerror(ENOENT)), in_the_locale);
}

}  // namespace
}  // namespace kx
