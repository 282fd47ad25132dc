// The generator on a real directory: DOS-style names, things that are not
// files, a full disk, and the program itself as a user runs it.
#include "disk_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "generator_run.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

class InScratchDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kx-news-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }

  static void put(const std::string& name, std::string_view bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string get(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  struct Exit {
    int code;
    long peak_kib;
  };
  // Runs kx-news in the scratch directory with its output going to stdout_path.
  Exit run_program(const std::string& stdout_path = "console.txt") {
    pid_t pid = ::fork();
    if (pid == 0) {
      int fd = ::open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0) ::_exit(126);
      ::dup2(fd, STDOUT_FILENO);
      ::execl(KX_NEWS_BINARY, "kx-news", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
  }

  fs::path dir_;
  fs::path previous_;
};

const std::string kNews = "12.05.94\r\nErstes\r\na\r\nb\r\n/***/\r\n13.05.94\r\nZweites\r\nc\r\n";

TEST_F(InScratchDirectory, NamesMatchWhateverTheirCaseExactSpellingFirst) {
  EXPECT_EQ(resolve_dos_name("News.Asc"), "News.Asc");
  put("NEWS.TXT", "x");
  put("news.TXT", "x");
  EXPECT_EQ(resolve_dos_name("news.txt"), "NEWS.TXT");
  put("news.txt", "x");
  EXPECT_EQ(resolve_dos_name("news.txt"), "news.txt");
}

TEST_F(InScratchDirectory, TheProgramWritesBothBulletinsAndTheFinalScreen) {
  put("NEWS.TXT", kNews);
  put("news.asc", "old");
  ASSERT_EQ(run_program().code, 0);
  EXPECT_TRUE(get("news.asc").starts_with("\x02\x0C\r\n"));
  EXPECT_FALSE(fs::exists("News.Asc") && !fs::equivalent("News.Asc", "news.asc"));
  EXPECT_TRUE(get("News.Ans").ends_with("Press [ENTER] to continue\x01\r\n"));
  EXPECT_EQ(get("console.txt"),
            "KX-NEWS version 1.50\n"
            "Keine Konfigurationdatei gefunden.\n"
            "Es wird eine Standartconfiguration benutzt\n\n\n"
            "Schreibe ASCIIFile Zeile :        3\n"
            "Schreibe  ANSIFile Zeile :        3\n\n"
            "Ansi Datei erstellt und gechlossen\n"
            "Ascii Datei erstellt und gechlossen\n"
            "Text Datei gechlossen\n"
            "Programmende\n");
}

TEST_F(InScratchDirectory, WithoutNewsSourceTheBulletinsStayUntouched) {
  put("News.Asc", "old asc");
  put("News.Ans", "old ans");
  fs::file_time_type before = fs::last_write_time("News.Asc");
  fs::create_directory("news.txt");
  ASSERT_EQ(run_program().code, 31);
  EXPECT_EQ(get("News.Asc"), "old asc");
  EXPECT_EQ(get("News.Ans"), "old ans");
  EXPECT_EQ(fs::last_write_time("News.Asc"), before);
  EXPECT_TRUE(get("console.txt").ends_with("Errorlevel 31\n"));
}

TEST_F(InScratchDirectory, AFifoIsNoNewsSourceAndDoesNotBlock) {
  ASSERT_EQ(::mkfifo("news.txt", 0644), 0);
  EXPECT_EQ(run_program().code, 31);
}

TEST_F(InScratchDirectory, AFullDiskEndsTheRunWith101) {
  put("news.txt", kNews);
  fs::create_symlink("/dev/full", "News.Asc");
  EXPECT_EQ(run_program().code, 101);
  EXPECT_NE(get("console.txt").find("Runtime error 101 at "), std::string::npos);
  EXPECT_FALSE(fs::exists("News.Ans"));
}

TEST_F(InScratchDirectory, ADirectoryInPlaceOfTheAnsiBulletin) {
  put("news.txt", kNews);
  fs::create_directory("News.Ans");
  EXPECT_EQ(run_program().code, EISDIR);
  EXPECT_TRUE(get("console.txt").ends_with("Runtime error 021 at creating the ANSI bulletin.\n"));
  EXPECT_TRUE(get("News.Asc").ends_with("\x01\r\n"));
}

TEST_F(InScratchDirectory, AConsoleThatCannotBeWrittenIsNoSuccess) {
  put("news.txt", kNews);
  EXPECT_EQ(run_program("/dev/full").code, 101);
}

TEST_F(InScratchDirectory, MemoryDoesNotGrowWithTheSource) {
  std::string topic = "12.05.94\r\nTitel\r\n";
  for (int i = 0; i < 200; ++i)
    topic += "Eine Zeile mit @_Text@_ und Umlauten \x84\x94\x81 1994.\r\n";
  topic += "/***/\r\n";
  auto peak_for = [&](std::size_t copies) {
    std::ofstream out("news.txt", std::ios::binary);
    for (std::size_t i = 0; i < copies; ++i) out << topic;
    out.close();
    put("KX-News.CFG", "COLOR=ON\r\n");
    Exit exit = run_program();
    EXPECT_EQ(exit.code, 0);
    return exit.peak_kib;
  };
  long small = peak_for(100);   // about 1 MB
  long large = peak_for(1500);  // about 15 MB
  EXPECT_LT(large - small, 1024) << small << " KiB against " << large << " KiB";
}

}  // namespace
}  // namespace kx
