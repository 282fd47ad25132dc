// The generator on a real directory: DOS-style names, things that are not
// files, a full disk, and the program itself as a user runs it.
#include "generator/disk_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "generator/generator_run.h"
#include "testing/child_process.h"
#include "testing/files.h"

namespace kx::news {
namespace {

namespace fs = std::filesystem;

class InScratchDirectory : public ::testing::Test {
 protected:
  static void put(const std::string& name, std::string_view bytes) {
    kx::testing::write_file(name, bytes);
  }
  static std::string get(const std::string& name) { return kx::testing::read_file(name); }

  struct Exit {
    int code;
    long peak_kib;
  };
  // Runs kx-news in the scratch directory with its output going to stdout_path.
  Exit run_program(const std::string& stdout_path = "console.txt",
                   std::vector<std::string> arguments = {}) {
    kx::testing::ChildOptions options;
    options.output_file = stdout_path;
    arguments.insert(arguments.begin(), KX_NEWS_BINARY);
    const kx::testing::Finished run = kx::testing::run_to_end(arguments, "", options);
    return {run.status.value_or(-1), run.peak_kib};
  }

  // Every file of the folder with its size and last write.
  static std::string listing() {
    std::string text;
    for (const auto& entry : fs::directory_iterator(".")) {
      if (!entry.is_regular_file()) continue;
      text += entry.path().filename().string() + " " + std::to_string(entry.file_size()) + " " +
              std::to_string(entry.last_write_time().time_since_epoch().count()) + "\n";
    }
    return text;
  }

  kx::testing::ScratchFolder folder_;
  kx::testing::ScopedCurrentFolder inside_{folder_.path()};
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

TEST_F(InScratchDirectory, HelpAndVersionTouchNoFileOtherArgumentsAreIgnored) {
  put("news.txt", kNews);
  put("News.Asc", "old asc");
  fs::create_directory("out");
  const std::string before = listing();
  EXPECT_EQ(run_program("out/help.txt", {"--help"}).code, 0);
  EXPECT_EQ(run_program("out/version.txt", {"/B", "--version"}).code, 0);
  EXPECT_EQ(listing(), before);
  EXPECT_TRUE(get("out/help.txt").starts_with("Usage: kx-news")) << get("out/help.txt");
  EXPECT_TRUE(get("out/version.txt").starts_with("kx-news 1.")) << get("out/version.txt");
  EXPECT_EQ(run_program("/dev/full", {"--help"}).code, 1);

  // A board's batch file passing arguments of its own gets a normal run.
  ASSERT_EQ(run_program("out/console.txt", {"/B", "NEWS.TXT"}).code, 0);
  EXPECT_TRUE(get("News.Asc").starts_with("\x02\x0C\r\n"));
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
  struct Case {
    std::string_view configuration;
    std::string_view umlauts;
  } cases[] = {
      {"COLOR=ON\r\n", "\x84\x94\x81"},
      {"COLOR=ON\r\nZEICHENSATZ=UTF-8\r\n", "\xC3\xA4\xC3\xB6\xC3\xBC"},
  };
  for (const Case& c : cases) {
    std::string topic = "12.05.94\r\nTitel\r\n";
    for (int i = 0; i < 200; ++i)
      topic += "Eine Zeile mit @_Text@_ und Umlauten " + std::string(c.umlauts) + " 1994.\r\n";
    topic += "/***/\r\n";
    auto peak_for = [&](std::size_t copies) {
      std::ofstream out("news.txt", std::ios::binary);
      for (std::size_t i = 0; i < copies; ++i) out << topic;
      out.close();
      put("KX-News.CFG", c.configuration);
      Exit exit = run_program();
      EXPECT_EQ(exit.code, 0);
      return exit.peak_kib;
    };
    long small = peak_for(100);   // about 1 MB
    long large = peak_for(1500);  // about 15 MB
    EXPECT_LT(large - small, 1024)
        << c.configuration << ": " << small << " KiB against " << large << " KiB";
  }
}

// The sysop's example: a news.txt saved by a Linux editor.
TEST_F(InScratchDirectory, TheProgramReadsNewsWrittenInUtf8) {
  const std::string utf8 =
      "\xEF\xBB\xBF"
      "12.05.94\nGr\xC3\xBC\xC3\x9F"
      "e aus K\xC3\xB6ln\nSch\xC3\xB6ne Gr\xC3\xBC\xC3\x9F"
      "e!\n";
  const std::string cp437 =
      "12.05.94\nGr\x81\xE1"
      "e aus K\x94ln\nSch\x94ne Gr\x81\xE1"
      "e!\n";
  put("KX-News.CFG", "COLOR=ON\r\nzeichensatz=utf-8\r\n");
  put("news.txt", utf8);
  ASSERT_EQ(run_program().code, 0);
  const std::string asc = get("News.Asc");
  const std::string ans = get("News.Ans");
  EXPECT_NE(asc.find("\xB4 Gr\x81\xE1"
                     "e aus K\x94ln \xC3"),
            std::string::npos);
  EXPECT_NE(asc.find("  Sch\x94ne Gr\x81\xE1"
                     "e!\r\n"),
            std::string::npos);
  put("KX-News.CFG", "COLOR=ON\r\n");
  put("news.txt", cp437);
  ASSERT_EQ(run_program().code, 0);
  EXPECT_EQ(get("News.Asc"), asc);
  EXPECT_EQ(get("News.Ans"), ans);
}

}  // namespace
}  // namespace kx::news
