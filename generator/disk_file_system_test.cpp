// The generator on a real directory: DOS-style names, things that are not
// files, links, a full disk, signals, a lost console, and the program itself
// as a user runs it.
#include "generator/disk_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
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
    std::string errors;
  };
  // Runs kx-news in the current directory with its output going to
  // stdout_path.
  static Exit run_program(const std::string& stdout_path = "console.txt",
                          std::vector<std::string> arguments = {}) {
    kx::testing::ChildOptions options;
    options.output_file = stdout_path;
    return run_program(options, std::move(arguments));
  }
  static Exit run_program(const kx::testing::ChildOptions& options,
                          std::vector<std::string> arguments = {}) {
    arguments.insert(arguments.begin(), KX_NEWS_BINARY);
    const kx::testing::Finished run = kx::testing::run_to_end(arguments, "", options);
    return {run.status.value_or(-1), run.peak_kib, run.errors};
  }
  // Names in the current directory that kx-news left besides those given.
  static std::vector<std::string> others_than(std::set<std::string> expected) {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator("."))
      if (!expected.count(entry.path().filename().string()))
        left.push_back(entry.path().filename().string());
    return left;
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
  const Exit run = run_program();
  ASSERT_EQ(run.code, 0);
  EXPECT_EQ(run.errors, "") << "a clean source gives no word";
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

// A source of about 10 KB per copy, with umlauts, highlights and digits.
std::string many_topics(std::size_t copies) {
  std::string topic = "12.05.94\r\nTitel\r\n";
  for (int i = 0; i < 200; ++i)
    topic += "Eine Zeile mit @_Text@_ und Umlauten \x84\x94\x81 1994.\r\n";
  topic += "/***/\r\n";
  std::string source;
  for (std::size_t i = 0; i < copies; ++i) source += topic;
  return source;
}

// The bulletins that a source gives, written in a folder of their own.
struct Bulletins {
  std::string asc, ans;
};
Bulletins bulletins_for(const std::string& news, const std::string& configuration) {
  kx::testing::ScratchFolder folder;
  kx::testing::ScopedCurrentFolder inside(folder.path());
  kx::testing::write_file("news.txt", news);
  kx::testing::write_file("KX-News.CFG", configuration);
  kx::testing::ChildOptions options;
  options.output_file = "/dev/null";
  EXPECT_EQ(kx::testing::run_to_end({KX_NEWS_BINARY}, "", options).status, 0);
  return {kx::testing::read_file("News.Asc"), kx::testing::read_file("News.Ans")};
}

std::size_t pages(std::size_t bytes) { return (bytes + 4095) / 4096; }

// A disk that fills up in the ASCII or in the ANSI bulletin: the bulletin
// that was complete stays, the other one is the old one, and no unfinished
// file is left; also where a large source's ranges are written on other
// threads.
TEST_F(InScratchDirectory, AFullDiskLeavesEachBulletinOldOrComplete) {
  for (const std::string& news : {many_topics(4), many_topics(24)}) {
    const std::string configuration = "COLOR=ON\r\n";
    const Bulletins complete = bulletins_for(news, configuration);
    ASSERT_GT(complete.ans.size(), 2 * complete.asc.size());
    // Pages for the source, the configuration, both old bulletins and a spare.
    const std::size_t fixed = pages(news.size()) + 4;
    for (bool asc_fits : {false, true}) {
      const std::size_t room = asc_fits
                                   ? pages(complete.asc.size()) + pages(complete.ans.size()) / 2
                                   : pages(complete.asc.size()) / 2;
      kx::testing::SmallDisk disk((fixed + room) * 4);
      if (disk.path().empty()) GTEST_SKIP() << "cannot mount a small disk here (not root?)";
      kx::testing::ScopedCurrentFolder on_disk(disk.path());
      put("news.txt", news);
      put("KX-News.CFG", configuration);
      put("News.Asc", "old asc");
      put("News.Ans", "old ans");
      const std::string console = (folder_.path() / "console.txt").string();
      EXPECT_EQ(run_program(console).code, 101) << asc_fits;
      EXPECT_NE(get(console).find("Runtime error 101 at "), std::string::npos) << get(console);
      EXPECT_EQ(get("News.Asc"), asc_fits ? complete.asc : "old asc");
      EXPECT_EQ(get("News.Ans"), "old ans");
      EXPECT_EQ(others_than({"news.txt", "KX-News.CFG", "News.Asc", "News.Ans"}),
                std::vector<std::string>{});
    }
  }
}

// The web files in folders of their own, as a web server's: each is put in
// place there; a full disk there leaves the old page, complete bulletins and
// no unfinished file, and the run says so with its own exit code.
TEST_F(InScratchDirectory, WebFilesInAnotherFolderAreReplacedWholeThere) {
  fs::create_directory("web");
  put("news.txt", kNews);
  const std::string web_folder = fs::absolute("web").string();
  put("KX-News.CFG",
      "HTMLFILENAME=web/news.html\r\nATOMFILENAME=" + web_folder + "/news.xml\r\nCOLOR=ON\r\n");
  ASSERT_EQ(run_program().code, 0) << get("console.txt");
  EXPECT_TRUE(get("web/news.html").ends_with("</html>\n"));
  EXPECT_TRUE(get("web/news.xml").ends_with("</feed>\n"));
  EXPECT_EQ(others_than({"news.txt", "KX-News.CFG", "News.Asc", "News.Ans", "KX-Feed.DAT",
                         "console.txt", "web"}),
            std::vector<std::string>{});
  std::set<std::string> in_web;
  for (const auto& entry : fs::directory_iterator("web"))
    in_web.insert(entry.path().filename().string());
  EXPECT_EQ(in_web, (std::set<std::string>{"news.html", "news.xml"}));
  const std::string page = get("web/news.html");

  // Nothing changed: the feed's time, written over at its head, stays that
  // of the first run. The state is the program's own: a private one makes
  // no new file private.
  const std::string feed = get("web/news.xml");
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  ASSERT_EQ(::chmod("KX-Feed.DAT", 0600), 0);
  fs::remove("web/news.html");
  ::umask(022);
  ASSERT_EQ(run_program().code, 0) << get("console.txt");
  EXPECT_EQ(get("web/news.xml"), feed);
  struct stat info;
  ASSERT_EQ(::stat("web/news.html", &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);

  // 64 KiB hold the old files, not a new page of the source below.
  kx::testing::SmallDisk disk(64);
  if (disk.path().empty()) GTEST_SKIP() << "cannot mount a small disk here (not root?)";
  kx::testing::write_file((disk.path() / "news.html").string(), "old page");
  std::string news;
  while (news.size() < 200'000) news += kNews;
  put("news.txt", news);
  put("KX-News.CFG", "HTMLFILENAME=" + (disk.path() / "news.html").string() + "\r\nCOLOR=ON\r\n");
  EXPECT_EQ(run_program().code, kExitWebFilesFailed);
  EXPECT_NE(get("console.txt")
                .find("Web-Dateien nicht geschrieben: Fehler 101 beim Schreiben der "
                      "HTML Datei"),
            std::string::npos)
      << get("console.txt");
  EXPECT_TRUE(get("News.Asc").ends_with("\x01\r\n"));
  EXPECT_TRUE(get("News.Ans").ends_with("\x01\r\n"));
  EXPECT_EQ(kx::testing::read_file((disk.path() / "news.html").string()), "old page");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(disk.path())) ++entries;
  EXPECT_EQ(entries, 1u);
  EXPECT_FALSE(page.empty());
}

// A source of many ranges, written on other threads, gives the bulletins
// that the same bytes read as UTF-8 give, which are read in one go.
TEST_F(InScratchDirectory, ALargeSourceGivesTheBulletinsOfOnePassInTurn) {
  std::string news;
  for (int topic = 0; news.size() < 1'000'000; ++topic) {
    news += std::to_string(topic % 28 + 1) + ".5.94\r\nNeuigkeit " + std::to_string(topic) + "\r\n";
    for (int line = topic % 17; line > 0; --line)
      news +=
          "Die Mailbox @_Sysop@_ hat 2:2446/" + std::to_string(line * topic) + " heute (neu)\r\n";
    news += topic % 5 ? "/***/\r\n" : "\r\n";
  }
  for (const char* colour : {"ON", "OFF"}) {
    const std::string configuration = std::string("COLOR=") + colour + "\r\n";
    const Bulletins in_ranges = bulletins_for(news, configuration);
    const Bulletins in_turn = bulletins_for(news, configuration + "ZEICHENSATZ=UTF-8\r\n");
    ASSERT_GT(in_ranges.asc.size(), news.size());
    EXPECT_TRUE(in_ranges.asc == in_turn.asc) << colour;
    EXPECT_TRUE(in_ranges.ans == in_turn.ans) << colour;
  }
}

// Links in the folder: what a bulletin name leads to is never written, the
// name gets the new bulletin; two names of one file each get their own.
TEST_F(InScratchDirectory, LinkedBulletinNamesAreReplacedNotWrittenThrough) {
  const Bulletins complete = bulletins_for(kNews, "");
  fs::create_directory("elsewhere");
  put("elsewhere/precious", "precious");
  put("KX-News.CFG", "");
  put("news.txt", kNews);
  struct Case {
    const char* what;
    std::function<void()> make;
    std::set<std::string> left;
  };
  const std::vector<Case> cases = {
      {"links to a file",
       [] {
         fs::create_symlink("elsewhere/precious", "News.Asc");
         fs::create_symlink(fs::absolute("elsewhere/precious"), "News.Ans");
       },
       {}},
      {"dangling links",
       [] {
         fs::create_symlink("elsewhere/created.asc", "News.Asc");
         fs::create_symlink("/nonexistent/created.ans", "News.Ans");
       },
       {}},
      {"a link to a device", [] { fs::create_symlink("/dev/full", "News.Asc"); }, {}},
      {"one file under both names",
       [] {
         put("News.Asc", "old");
         fs::create_hard_link("News.Asc", "News.Ans");
         fs::create_hard_link("News.Asc", "third");
       },
       {"third"}},
  };
  for (const Case& c : cases) {
    for (const char* name : {"News.Asc", "News.Ans", "third"}) fs::remove(name);
    c.make();
    EXPECT_EQ(run_program().code, 0) << c.what;
    EXPECT_EQ(get("elsewhere/precious"), "precious") << c.what;
    EXPECT_FALSE(fs::exists("elsewhere/created.asc")) << c.what;
    for (const char* name : {"News.Asc", "News.Ans"})
      EXPECT_FALSE(fs::is_symlink(name)) << c.what << ": " << name;
    EXPECT_EQ(get("News.Asc"), complete.asc) << c.what;
    EXPECT_EQ(get("News.Ans"), complete.ans) << c.what;
    if (c.left.count("third")) {
      EXPECT_EQ(get("third"), "old") << c.what;
    }
    std::set<std::string> expected = {"news.txt", "KX-News.CFG", "News.Asc",
                                      "News.Ans", "elsewhere",   "console.txt"};
    expected.insert(c.left.begin(), c.left.end());
    EXPECT_EQ(others_than(expected), std::vector<std::string>{}) << c.what;
  }
}

// Replacing such a bulletin would lose the sysop's text, so nothing is
// written at all.
TEST_F(InScratchDirectory, ASourceThatIsABulletinStopsWithExit32) {
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"news.txt a link to News.Asc",
       [] {
         put("News.Asc", kNews);
         fs::create_symlink("News.Asc", "news.txt");
       },
       "news.txt und News.Asc sind dieselbe Datei. Programm wird angehalten.\n"},
      {"News.Ans a link to news.txt",
       [] {
         put("news.txt", kNews);
         fs::create_symlink("news.txt", "News.Ans");
       },
       "news.txt und News.Ans sind dieselbe Datei. Programm wird angehalten.\n"},
      {"news.txt a hard link of News.Ans",
       [] {
         put("news.txt", kNews);
         fs::create_hard_link("news.txt", "NEWS.ANS");
       },
       "news.txt und News.Ans sind dieselbe Datei. Programm wird angehalten.\n"},
      {"KX-News.CFG a link to News.Asc",
       [] {
         put("news.txt", kNews);
         put("News.Asc", "COLOR=ON\r\n");
         fs::create_symlink("News.Asc", "kx-news.cfg");
       },
       "KX-News.CFG und News.Asc sind dieselbe Datei. Programm wird angehalten.\n"},
  };
  for (const Case& c : cases) {
    for (const auto& entry : fs::directory_iterator(".")) fs::remove(entry.path());
    c.make();
    auto files = [] {
      std::map<std::string, std::string> contents;
      for (const auto& entry : fs::directory_iterator("."))
        contents[entry.path().filename().string()] = get(entry.path().string());
      return contents;
    };
    const auto before = files();
    const kx::testing::ScratchFolder elsewhere;
    const std::string console = (elsewhere.path() / "console.txt").string();
    EXPECT_EQ(run_program(console).code, 32) << c.what;
    EXPECT_TRUE(get(console).ends_with(std::string(c.message) + "Errorlevel 32\n"))
        << c.what << ": " << get(console);
    EXPECT_EQ(files(), before) << c.what;
  }
}

// A source outside the folder is read when it is a regular file; the
// bulletins keep their old permission bits and owner, and are never
// readable by more people than news.txt and KX-News.CFG are.
TEST_F(InScratchDirectory, BulletinsKeepTheirModeButNeverPublishMoreThanTheSources) {
  fs::create_directory("private");
  struct Case {
    mode_t news, old_asc, asc, ans;
  };
  const Case cases[] = {
      {0644, 0640, 0640, 0644},
      {0600, 0644, 0600, 0600},
      {0640, 0606, 0602, 0640},
      {0444, 0600, 0600, 0644},
  };
  ::umask(022);
  for (const Case& c : cases) {
    fs::remove("News.Asc");
    fs::remove("News.Ans");
    fs::remove("news.txt");
    put("private/news.txt", kNews);
    ASSERT_EQ(::chmod("private/news.txt", c.news), 0);
    fs::create_symlink(fs::absolute("private/news.txt"), "news.txt");
    put("News.Asc", "old");
    ASSERT_EQ(::chmod("News.Asc", c.old_asc), 0);
    ASSERT_EQ(::chown("News.Asc", 1234, 4321), 0);
    ASSERT_EQ(run_program().code, 0) << std::oct << c.news;
    struct stat asc, ans;
    ASSERT_EQ(::stat("News.Asc", &asc), 0);
    ASSERT_EQ(::stat("News.Ans", &ans), 0);
    EXPECT_EQ(asc.st_mode & 0777, c.asc) << std::oct << c.news << " " << c.old_asc;
    EXPECT_EQ(ans.st_mode & 0777, c.ans) << std::oct << c.news;
    EXPECT_EQ(asc.st_uid, 1234u);
    EXPECT_EQ(asc.st_gid, 4321u);
    EXPECT_TRUE(get("News.Asc").starts_with("\x02\x0C\r\n"));
  }
  // Nothing but a regular file is a news source, wherever a link leads.
  for (const char* target : {"/dev/zero", "private"}) {
    fs::remove("news.txt");
    fs::create_symlink(target, "news.txt");
    EXPECT_EQ(run_program().code, 31) << target;
  }
}

// A directory of the name in another spelling never hides the file.
TEST_F(InScratchDirectory, ADirectoryInAnotherSpellingDoesNotHideTheNewsSource) {
  fs::create_directory("NEWS.TXT");
  put("News.txt", kNews);
  EXPECT_EQ(run_program().code, 0);
  EXPECT_TRUE(get("News.Ans").ends_with("Press [ENTER] to continue\x01\r\n"));
}

// Whether the process has a file open that has no name (yet) in the current
// folder: a bulletin being written.
bool writes_unnamed_file(int pid) {
  std::error_code error;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string target = fs::read_symlink(fd.path(), error).string();
    if (target.starts_with(fs::current_path().string() + "/#") && target.ends_with(" (deleted)"))
      return true;
  }
  return false;
}

// The new versions of bulletins under a hidden name in the current folder.
std::vector<std::string> hidden_versions() {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator("."))
    if (entry.path().filename().string().starts_with(".News."))
      found.push_back(entry.path().filename());
  return found;
}

// A run ended by a signal (a closed terminal, Ctrl-C, a kill) leaves the old
// bulletins and nothing of the new ones.
TEST_F(InScratchDirectory, ASignalLeavesTheOldBulletinsAndNoUnfinishedFile) {
  put("news.txt", many_topics(3000));
  put("KX-News.CFG", "COLOR=ON\r\n");
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    for (const std::string& left : others_than({"news.txt", "KX-News.CFG"})) fs::remove(left);
    put("News.Asc", "old asc");
    put("News.Ans", "old ans");
    kx::testing::ChildProcess run({KX_NEWS_BINARY});
    // Wait for the unfinished ASCII bulletin.
    bool begun = false;
    for (int i = 0; i < 20000 && !begun; ++i) {
      begun = writes_unnamed_file(run.pid());
      if (!begun) ::usleep(500);
    }
    ASSERT_TRUE(begun);
    run.signal(signal_number);
    EXPECT_EQ(run.wait_exit(std::chrono::seconds(20)), std::nullopt);
    EXPECT_EQ(get("News.Asc"), "old asc") << signal_number;
    EXPECT_EQ(get("News.Ans"), "old ans") << signal_number;
    EXPECT_EQ(others_than({"news.txt", "KX-News.CFG", "News.Asc", "News.Ans"}),
              std::vector<std::string>{})
        << signal_number;
  }
}

// SIGKILL, which nothing can catch, at any moment of a large run: nothing of
// the run is left, and each bulletin is the old one or the new one, complete
// (the ANSI one new only after the ASCII one). A complete bulletin can keep a
// hidden name only when the kill falls between its link and its rename; the
// next run removes it.
TEST_F(InScratchDirectory, ASigkillAtAnyMomentLeavesNothingAndEachBulletinOldOrComplete) {
  const std::string configuration = "COLOR=ON\r\n";
  auto timed_run = [&configuration](const std::string& news, Bulletins& complete) {
    const auto begin = std::chrono::steady_clock::now();
    complete = bulletins_for(news, configuration);
    return std::chrono::steady_clock::now() - begin;
  };
  // A source of up to 10 MB that takes about 200 ms, also in a slower build.
  Bulletins complete;
  const auto sample_time = timed_run(many_topics(50), complete);
  const std::size_t copies = std::clamp<std::size_t>(
      static_cast<std::size_t>(
          50 * (std::chrono::milliseconds(200) / (sample_time + std::chrono::nanoseconds(1)))),
      50, 1000);
  const std::string news = many_topics(copies);
  // Kills fall at random moments up to a little past the run's end; a run
  // that ended before its kill (a machine that got faster than the first
  // run showed) shortens the span, so that twenty kills land in a run.
  auto span = timed_run(news, complete) * 1.2;
  put("news.txt", news);
  put("KX-News.CFG", configuration);
  std::mt19937 random(std::random_device{}());
  int killed = 0, old_ones = 0;
  for (int attempt = 0; attempt < 60 && killed < 20; ++attempt) {
    put("News.Asc", "old asc");
    put("News.Ans", "old ans");
    kx::testing::ChildOptions options;
    options.output_file = "/dev/null";
    kx::testing::ChildProcess run({KX_NEWS_BINARY}, options);
    const auto moment = std::chrono::duration_cast<std::chrono::microseconds>(
        span * std::uniform_real_distribution<>(0, 1)(random));
    std::this_thread::sleep_for(moment);
    run.signal(SIGKILL);
    if (run.wait_exit(std::chrono::seconds(20))) {
      span = moment;
    } else {
      ++killed;
    }
    const std::string asc = get("News.Asc"), ans = get("News.Ans");
    EXPECT_TRUE(asc == "old asc" || asc == complete.asc) << moment.count() << " us";
    EXPECT_TRUE(ans == "old ans" || (ans == complete.ans && asc == complete.asc))
        << moment.count() << " us";
    if (ans == "old ans") ++old_ones;
    for (const std::string& hidden : hidden_versions()) {
      const std::string bytes = get(hidden);
      EXPECT_TRUE(bytes == complete.asc || bytes == complete.ans) << hidden;
    }
    EXPECT_EQ(others_than({"news.txt", "KX-News.CFG", "News.Asc", "News.Ans"}), hidden_versions());
  }
  EXPECT_EQ(killed, 20);
  EXPECT_GT(old_ones, 0);
  EXPECT_EQ(run_program("/dev/null").code, 0);
  EXPECT_EQ(get("News.Ans"), complete.ans);
  EXPECT_EQ(others_than({"news.txt", "KX-News.CFG", "News.Asc", "News.Ans"}),
            std::vector<std::string>{});
}

// Where new versions have a hidden name from the start (a file system without
// unnamed files): a run that was killed leaves its version, which the next
// run removes, but never one that a running kx-news holds, nor a file that
// only looks like one.
TEST_F(InScratchDirectory, AHiddenVersionThatNoRunHoldsIsRemovedByTheNextRun) {
  put("news.txt", kNews);
  // A run killed while writing (in a child, so that its end is a SIGKILL).
  const pid_t killed = ::fork();
  ASSERT_GE(killed, 0);
  if (killed == 0) {
    DiskFileSystem files(DiskFileSystem::NewFiles::Hidden);
    Opened<OutputFile> created = files.create("News.Asc");
    if (created.error != 0 || created.file->write("half a bullet") != 0) ::_exit(1);
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(killed, &status, 0), killed);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(hidden_versions().size(), 1u);
  put(".news.ans.Q1w2E3", "left by a run that found another spelling");
  put(".News.Ans.held01", "being written");
  put(".News.Asc.toolong7", "not ours");
  put(".News.Asc.a-b_c.", "not ours");
  // A running kx-news holds its version locked.
  kx::testing::ChildProcess holder({"flock", ".News.Ans.held01", "-c", "echo held; sleep 30"});
  ASSERT_TRUE(holder.wait_for_output("held", std::chrono::seconds(10)));

  ASSERT_EQ(run_program("/dev/null").code, 0);
  EXPECT_TRUE(get("News.Asc").starts_with("\x02\x0C\r\n"));
  std::vector<std::string> left = hidden_versions();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".News.Ans.held01", ".News.Asc.a-b_c.",
                                            ".News.Asc.toolong7"}));
}

// The same seam with hidden names, in this process: a version is there
// under its hidden name while written, and no other run takes it for
// abandoned; it is renamed at commit or removed when given up, also by a
// signal.
TEST_F(InScratchDirectory, HiddenVersionsAreHeldUntilCommittedOrGivenUp) {
  DiskFileSystem first(DiskFileSystem::NewFiles::Hidden);
  DiskFileSystem second(DiskFileSystem::NewFiles::Hidden);
  {
    Opened<OutputFile> asc = first.create("News.Asc");
    ASSERT_EQ(asc.error, 0);
    ASSERT_EQ(asc.file->write("new asc"), 0);
    Opened<OutputFile> again = second.create("News.Asc");
    ASSERT_EQ(again.error, 0);
    EXPECT_EQ(hidden_versions().size(), 2u);
    ASSERT_EQ(asc.file->commit(), 0);
    EXPECT_EQ(get("News.Asc"), "new asc");
    EXPECT_EQ(hidden_versions().size(), 1u);
  }
  EXPECT_EQ(hidden_versions(), std::vector<std::string>{});

  const pid_t signalled = ::fork();
  ASSERT_GE(signalled, 0);
  if (signalled == 0) {
    remove_unfinished_files_on_signals();
    DiskFileSystem files(DiskFileSystem::NewFiles::Hidden);
    Opened<OutputFile> created = files.create("News.Ans");
    if (created.error != 0) ::_exit(1);
    ::pause();
    ::_exit(2);
  }
  for (int i = 0; i < 10000 && hidden_versions().empty(); ++i) ::usleep(500);
  ASSERT_EQ(hidden_versions().size(), 1u);
  ::kill(signalled, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(signalled, &status, 0), signalled);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_EQ(hidden_versions(), std::vector<std::string>{});
  EXPECT_EQ(get("News.Asc"), "new asc");
}

TEST_F(InScratchDirectory, ADirectoryInPlaceOfTheAnsiBulletin) {
  put("news.txt", kNews);
  fs::create_directory("News.Ans");
  EXPECT_EQ(run_program().code, EISDIR);
  EXPECT_TRUE(get("console.txt").ends_with("Runtime error 021 at creating the ANSI bulletin.\n"));
  EXPECT_TRUE(get("News.Asc").ends_with("\x01\r\n"));
}

// Only the console failed: the bulletins are complete, and the exit code
// and standard error say so; 101 would mean a full disk.
TEST_F(InScratchDirectory, AConsoleThatCannotBeWrittenIsNoSuccessButNoFullDisk) {
  const Bulletins complete = bulletins_for(kNews, "");
  put("news.txt", kNews);
  put("KX-News.CFG", "");
  using Lost = kx::testing::ChildOptions::LostOutput;
  struct Case {
    const char* what;
    Lost lost;
    const char* file;
    const char* reason;
  };
  const Case cases[] = {
      {"full", Lost::No, "/dev/full", "No space left on device"},
      {"closed", Lost::Closed, nullptr, "Bad file descriptor"},
      {"a closed pipe", Lost::BrokenPipe, nullptr, "Broken pipe"},
  };
  for (const Case& c : cases) {
    fs::remove("News.Asc");
    fs::remove("News.Ans");
    kx::testing::ChildOptions options;
    options.lost_output = c.lost;
    if (c.file) options.output_file = c.file;
    const Exit exit = run_program(options);
    EXPECT_EQ(exit.code, 33) << c.what;
    EXPECT_EQ(exit.errors, std::string("kx-news: the console could not be written (") + c.reason +
                               "); both bulletins are complete\n")
        << c.what;
    EXPECT_EQ(get("News.Asc"), complete.asc) << c.what;
    EXPECT_EQ(get("News.Ans"), complete.ans) << c.what;
  }
  // When the run failed too, its own exit code and last words count.
  fs::remove("News.Asc");
  fs::create_directory("News.Asc");
  kx::testing::ChildOptions options;
  options.output_file = "/dev/full";
  const Exit exit = run_program(options);
  EXPECT_EQ(exit.code, EISDIR);
  EXPECT_EQ(exit.errors,
            "kx-news: the console could not be written (No space left on device); the run ended "
            "with \"Runtime error 021 at creating the ASCII bulletin.\"\n");
}

// The screen that a terminal shows for the bytes a program wrote to it, of
// what the console printer uses: home, clear, cursor to row and column,
// erase to the end of the row, and text.
std::vector<std::string> terminal_screen(std::string_view output, int rows) {
  std::vector<std::string> screen(static_cast<std::size_t>(rows), std::string(80, ' '));
  std::size_t row = 0;
  std::size_t column = 0;
  for (std::size_t i = 0; i < output.size();) {
    if (output[i] != '\x1B') {
      if (row < screen.size() && column < 80) screen[row][column++] = output[i];
      ++i;
      continue;
    }
    const std::size_t end = output.find_first_of("HJK", i);
    const std::string_view sequence = output.substr(i + 2, end - i - 2);
    if (output[end] == 'J') {
      for (std::string& line : screen) line.assign(80, ' ');
    } else if (output[end] == 'K') {
      if (row < screen.size()) screen[row].replace(column, 80 - column, 80 - column, ' ');
    } else {
      std::size_t at_row = 1, at_column = 1;
      const std::size_t semicolon = sequence.find(';');
      if (semicolon != std::string_view::npos) {
        std::from_chars(sequence.data(), sequence.data() + semicolon, at_row);
        std::from_chars(sequence.data() + semicolon + 1, sequence.data() + sequence.size(),
                        at_column);
      }
      row = at_row - 1;
      column = at_column - 1;
    }
    i = end + 1;
  }
  return screen;
}

// The console as a user watches it: drawn as the run goes on, never more
// often than every 40 ms, with counts that only go up, and in the end the
// same screen as the run redirected to a file writes.
TEST_F(InScratchDirectory, OnATerminalTheConsoleIsDrawnAsItGoesAndEndsAsRedirected) {
  std::string topic = "12.05.94\r\nTitel\r\n";
  for (int i = 0; i < 400; ++i)
    topic += "Eine Zeile mit @_Text@_ und Umlauten \x84\x94\x81 1994.\r\n";
  topic += "/***/\r\n";
  {
    std::ofstream out("news.txt", std::ios::binary);
    for (int i = 0; i < 500; ++i) out << topic;
  }
  put("KX-News.CFG", "COLOR=ON\r\n");
  ASSERT_EQ(run_program().code, 0);
  const std::string redirected = get("console.txt");

  kx::testing::ChildOptions options;
  options.terminal_rows = 25;
  const auto start = std::chrono::steady_clock::now();
  const kx::testing::Finished run = kx::testing::run_to_end({KX_NEWS_BINARY}, "", options);
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(run.status, 0);

  std::string shown;
  for (std::string row : terminal_screen(run.output, 25)) {
    row.erase(row.find_last_not_of(' ') + 1);
    shown += row + "\n";
  }
  shown.erase(shown.find_last_not_of('\n') + 1);
  EXPECT_EQ(shown + "\n", redirected);

  // Each repaint of the Ascii count: fewer than one per 40 ms (and the last
  // one), each count above the one before.
  const std::string_view label = "\x1B[6;1HSchreibe ASCIIFile Zeile : ";
  std::vector<long> counts;
  for (std::size_t at = run.output.find(label); at != std::string::npos;
       at = run.output.find(label, at + 1)) {
    const std::string_view digits = std::string_view(run.output).substr(at + label.size(), 10);
    long count = 0;
    std::from_chars(digits.data() + digits.find_first_not_of(' '), digits.data() + digits.size(),
                    count);
    counts.push_back(count);
  }
  ASSERT_FALSE(counts.empty());
  EXPECT_EQ(counts.back(), 500 * 400);
  for (std::size_t i = 1; i < counts.size(); ++i) EXPECT_GT(counts[i], counts[i - 1]);
  const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
  EXPECT_LE(static_cast<long>(counts.size()), milliseconds / 40 + 1);
  // A run that worked long enough for the interval was drawn before its
  // end. Its wall time alone says nothing: on a busy machine syncing the
  // bulletins may take most of it, the passes a few milliseconds.
  const auto working =
      std::chrono::duration_cast<std::chrono::milliseconds>(run.processor_time).count();
  if (working >= 400) {
    EXPECT_GE(counts.size(), 2u) << working << " ms of processor time";
  }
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
