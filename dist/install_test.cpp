// The programs as a sysop installs them: `make install` into a scratch root
// and into another prefix than the configured one, the kits and wrappers
// that come with them, and the manual pages.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "dist/kit_checks.h"
#include "testing/caller_line.h"
#include "testing/child_process.h"
#include "testing/files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using kx::testing::ChildOptions;
using kx::testing::Finished;
using kx::testing::read_file;
using kx::testing::run_to_end;
using kx::testing::ScratchFolder;
using kx::testing::write_file;

ChildOptions with(const std::string& name, const std::string& value) {
  ChildOptions options;
  options.environment[name] = value;
  return options;
}

// Runs command in folder; the run must end.
Finished run_in(const fs::path& folder, const std::vector<std::string>& command,
                const ChildOptions& options = {}) {
  // The command has ended before inside goes out of scope, so it runs in folder from start to
  // finish and can take relative names.
  kx::testing::ScopedCurrentFolder inside(folder);
  return run_to_end(command, "", options);
}

// Whether the process has handlers for the hang-up signals, or holds them:
// from then on a hang-up is its own to deal with.
bool catches_hang_ups(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  const unsigned long hang_ups = 1ul << (SIGHUP - 1) | 1ul << (SIGINT - 1) | 1ul << (SIGTERM - 1);
  for (std::string row; std::getline(status, row);) {
    if ((row.starts_with("SigBlk:") || row.starts_with("SigCgt:")) &&
        (std::stoul(row.substr(7), nullptr, 16) & hang_ups) == hang_ups)
      return true;
  }
  return false;
}

// A folder holding the shipped examples, for one kx-news run.
fs::path example_folder(const fs::path& root, const std::string& name) {
  // Each run gets a folder of its own because kx-news writes its bulletins into the current
  // folder, where a second run would replace them.
  const fs::path folder = root / name;
  fs::create_directories(folder);
  for (const char* file : {"news.txt", "KX-News.CFG"}) {
    fs::copy_file(fs::path(KX_SOURCE_DIR) / "examples" / file, folder / file);
  }
  return folder;
}

TEST(InstalledTree, RunsAsTheBuiltProgramsDo) {
  ScratchFolder scratch;
  const fs::path root = scratch.path() / "root";
  const Finished install =
      run_to_end({"cmake", "--install", KX_BUILD_DIR}, "", with("DESTDIR", root.string()));
  ASSERT_EQ(install.status, 0) << install.output << install.errors;
  const fs::path prefix = root / fs::path(KX_INSTALL_PREFIX).relative_path();
  const fs::path bin = prefix / KX_INSTALL_BINDIR;
  for (const fs::path& file :
       {bin / "kx-news", bin / "pex-host", bin / "kx-preview",
        prefix / KX_INSTALL_PLUGINDIR / "kx-nd.so",
        prefix / KX_INSTALL_PLUGINDIR / "kx-snapshot.so",
        prefix / KX_INSTALL_MANDIR / "man1/kx-news.1.gz",
        prefix / KX_INSTALL_MANDIR / "man1/pex-host.1.gz",
        prefix / KX_INSTALL_MANDIR / "man1/kx-preview.1.gz",
        prefix / KX_INSTALL_DOCDIR / "README.md", prefix / KX_INSTALL_DOCDIR / "examples/news.txt",
        prefix / KX_INSTALL_DOCDIR / "examples/KX-News.CFG",
        prefix / KX_INSTALL_LOCALEDIR / "en/LC_MESSAGES/kx-news.mo"}) {
    EXPECT_TRUE(fs::is_regular_file(file)) << file;
  }
  EXPECT_FALSE(fs::exists(prefix / KX_INSTALL_PLUGINDIR / "pex-probe.so"));
  for (const char* page : {"kx-door.1.gz", "kx-news-rebuild.1.gz"})
    EXPECT_TRUE(fs::is_regular_file(prefix / KX_INSTALL_MANDIR / "man1" / page)) << page;
  kx::dist::check_installed_kits(
      {root, KX_INSTALLED_BIN, KX_INSTALLED_KITS, KX_INSTALLED_CONF, KX_INSTALLED_PLUGINS});

  const fs::path installed = example_folder(scratch.path(), "installed");
  const fs::path built = example_folder(scratch.path(), "built");
  ASSERT_EQ(run_in(installed, {(bin / "kx-news").string()}).status, 0);
  ASSERT_EQ(run_in(built, {KX_NEWS_BINARY}).status, 0);
  for (const char* bulletin : {"News.Asc", "News.Ans"}) {
    EXPECT_EQ(read_file(installed / bulletin), read_file(built / bulletin)) << bulletin;
  }
  const Finished version = run_to_end({(bin / "kx-news").string(), "--version"});
  EXPECT_EQ(version.output, "kx-news " KX_VERSION "\n");
  const Finished preview = run_in(installed, {(bin / "kx-preview").string(), "News.Ans"});
  EXPECT_EQ(preview.status, 0) << preview.errors;
  EXPECT_TRUE(read_file(installed / "News.Ans.png").starts_with("\x89PNG\r\n"));
  const Finished preview_version = run_to_end({(bin / "kx-preview").string(), "--version"});
  EXPECT_EQ(preview_version.output, "kx-preview " KX_VERSION "\n");

  // The installed host finds the installed plug-in by its bare name, also
  // once the whole tree has moved elsewhere.
  const fs::path moved = scratch.path() / "moved";
  fs::rename(root, moved);
  const fs::path moved_bin =
      moved / fs::path(KX_INSTALL_PREFIX).relative_path() / KX_INSTALL_BINDIR;
  const Finished shown = run_in(installed, {(moved_bin / "pex-host").string(), "--user",
                                            "Erika Mustermann", "kx-nd.so", "News"});
  ASSERT_EQ(shown.status, 0) << shown.errors;
  EXPECT_NE(shown.output.find("Wichtige Neuigkeiten f\x81r"), std::string::npos) << shown.output;
  EXPECT_NE(shown.output.find("Press [ENTER] to continue"), std::string::npos);
  // Its snapshot part too, which only a run with --snapshot loads.
  const Finished snapshot =
      run_in(installed, {(moved_bin / "pex-host").string(), "--snapshot", "last.png", "--user",
                         "Erika Mustermann", "kx-nd.so", "News"});
  ASSERT_EQ(snapshot.status, 0) << snapshot.errors;
  EXPECT_TRUE(read_file(installed / "last.png").starts_with("\x89PNG\r\n"));
  // Both find the catalogues of the tree they are in.
  const Finished english = run_in(installed, {(moved_bin / "pex-host").string(), "--language", "en",
                                              "--user", "Erika Mustermann", "kx-nd.so", "News"});
  ASSERT_EQ(english.status, 0) << english.errors;
  EXPECT_NE(english.output.find("Important news for"), std::string::npos) << english.output;
  EXPECT_NE(english.output.find("Continue with <Enter>"), std::string::npos);
  EXPECT_EQ(read_file(installed / "pex-host.log").find("no texts"), std::string::npos);
  const Finished host_version = run_to_end({(moved_bin / "pex-host").string(), "--version"});
  EXPECT_EQ(host_version.output, "pex-host " KX_VERSION "\n");
}

// A DOOR.SYS of 52 lines as Synchronet writes it for a native program: LF
// line ends; the lines pex-host reads, blanks elsewhere.
std::string door_sys(const std::string& caller) {
  const std::map<int, std::string> lines = {{10, caller}, {16, "12"}, {19, "60"},
                                            {20, "GR"},   {21, "24"}, {36, caller}};
  std::string bytes;
  for (int line = 1; line <= 52; ++line) {
    const auto given = lines.find(line);
    bytes += (given == lines.end() ? "" : given->second) + "\n";
  }
  return bytes;
}

// The paths go into the kits, the wrappers and the manual pages when they are
// installed: installing into another prefix than the configured one gives
// that prefix's paths, and the wrappers then work from there.
TEST(InstalledElsewhere, KitsAndWrappersNameThePrefixInstalledIntoAndWork) {
  ScratchFolder scratch;
  fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
  // A name that holds no prefix a sysop configures (such as the README's
  // PREFIX=/opt/kx), which the installed files must not name; short, for
  // the command lengths of the kits.
  const fs::path prefix = scratch.path() / "kxalt";
  const Finished install =
      run_to_end({"cmake", "--install", KX_BUILD_DIR, "--prefix", prefix.string()});
  ASSERT_EQ(install.status, 0) << install.output << install.errors;
  const std::string bin = (prefix / KX_INSTALL_BINDIR).string();
  const std::string conf = (prefix / KX_INSTALL_SYSCONFDIR / "kx-news/news.conf").string();
  const std::string kits = (prefix / KX_INSTALL_DATADIR / "kx-news/kits").string();
  kx::dist::check_installed_kits({"/", bin, kits, conf, (prefix / KX_INSTALL_PLUGINDIR).string()});

  const std::string configured = std::string(KX_INSTALL_PREFIX) + "/";
  std::vector<fs::path> sysop_reads = {bin + "/kx-door", bin + "/kx-news-rebuild", conf};
  for (const auto& entry : fs::recursive_directory_iterator(kits))
    if (entry.is_regular_file()) sysop_reads.push_back(entry.path());
  for (const fs::path& file : sysop_reads)
    EXPECT_EQ(read_file(file).find(configured), std::string::npos) << file;
  for (const char* page : {"pex-host.1.gz", "kx-door.1.gz", "kx-news-rebuild.1.gz"}) {
    const fs::path path = prefix / KX_INSTALL_MANDIR / "man1" / page;
    const std::string text = run_to_end({"gzip", "-dc", path.string()}).output;
    EXPECT_NE(text.find(kits), std::string::npos) << page;
    EXPECT_EQ(text.find(configured), std::string::npos) << page;
  }

  // The rebuild: kx-news in the folder of the setting, quiet when it went
  // well; with --if-changed only while a bulletin is older than the news.
  const fs::path news = example_folder(scratch.path(), "news");
  write_file(conf, "# the sysop's\nNEWS_DIR=\"" + news.string() + "\"\nDOOR_ASK=no\n");
  const std::string rebuild = bin + "/kx-news-rebuild";
  const Finished built = run_to_end({rebuild});
  ASSERT_EQ(built.status, 0) << built.errors;
  EXPECT_EQ(built.output + built.errors, "");
  ASSERT_TRUE(fs::is_regular_file(news / "News.Asc"));
  const std::time_t written = kx::testing::utc_time(2026, 12, 1, 12, 0, 0);
  for (const char* bulletin : {"News.Asc", "News.Ans"})
    kx::testing::set_file_time(news / bulletin, written);
  kx::testing::set_file_time(news / "news.txt", written - 60);
  kx::testing::set_file_time(news / "KX-News.CFG", written - 60);
  EXPECT_EQ(run_to_end({rebuild, "--if-changed"}).status, 0);
  EXPECT_EQ(fs::last_write_time(news / "News.Ans"), fs::last_write_time(news / "News.Asc"));
  const auto unchanged = fs::last_write_time(news / "News.Asc");
  EXPECT_EQ(run_to_end({rebuild, "--if-changed"}).status, 0);
  EXPECT_EQ(fs::last_write_time(news / "News.Asc"), unchanged);
  kx::testing::set_file_time(news / "news.txt", written + 60);
  const Finished changed = run_to_end({rebuild, "--if-changed"});
  EXPECT_EQ(changed.status, 0) << changed.errors;
  EXPECT_GT(fs::last_write_time(news / "News.Asc"), unchanged);
  // A mistake in the sysop's files reaches the scheduled run's log; the
  // console does not.
  write_file(news / "KX-News.CFG", "TOPICFARBE=HGRUN\nZEICHENSATZ=UTF-8\n");
  const Finished told = run_to_end({rebuild});
  EXPECT_EQ(told.status, 0) << told.errors;
  EXPECT_EQ(told.output, "");
  EXPECT_TRUE(told.errors.starts_with("KX-News.CFG:1: TOPICFARBE: \"HGRUN\" ")) << told.errors;
  EXPECT_EQ(std::count(told.errors.begin(), told.errors.end(), '\n'), 1) << told.errors;

  // Run by root, kx-news runs as the news folder's owner.
  if (::geteuid() == 0) {
    constexpr uid_t kNobody = 65534;
    for (const auto& entry : fs::recursive_directory_iterator(news))
      ASSERT_EQ(::chown(entry.path().c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(news.c_str(), kNobody, kNobody), 0);
    fs::remove(news / "News.Asc");
    const Finished as_owner = run_to_end({rebuild});
    EXPECT_EQ(as_owner.status, 0) << as_owner.errors;
    struct stat info {};
    ASSERT_EQ(::stat((news / "News.Asc").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kNobody);
  }

  // The door: pex-host for the caller of the DOOR.SYS in a node folder, with
  // the news folder of the setting; its log there.
  const fs::path node = scratch.path() / "node1";
  fs::create_directories(node);
  write_file(node / "door.sys", door_sys("Erika Mustermann"));
  const Finished door = run_to_end({bin + "/kx-door", node.string()});
  EXPECT_EQ(door.status, 0) << door.errors;
  EXPECT_EQ(door.errors, "");
  EXPECT_NE(door.output.find("Wichtige Neuigkeiten f\x81r"), std::string::npos) << door.output;
  EXPECT_NE(read_file(news / "pex-host.log").find("door run: caller \"Erika Mustermann\""),
            std::string::npos);

  // A hang-up while the wrapper still reads the setting (a long one here,
  // so that it reads for longer than the moments tried) is the caller's, as
  // it is once pex-host runs: logged, and the door ends at once. At random
  // moments of 20 ms from the wrapper's first lines on, on a cooked terminal
  // as boards start doors.
  std::string notes;
  for (int i = 0; i < 5000; ++i) notes += "# the sysop's notes\n";
  write_file(conf, notes + "NEWS_DIR=" + news.string() + "\n");
  std::mt19937 random(std::random_device{}());
  for (int round = 0; round < 4; ++round) {
    for (const auto& [signal_number, logged] : {std::pair{SIGHUP, "caller hung up (SIGHUP)"},
                                                std::pair{SIGTERM, "caller hung up (SIGTERM)"},
                                                std::pair{SIGINT, "caller hung up (SIGINT)"}}) {
      kx::testing::PseudoTerminal line;
      ChildOptions on_line;
      on_line.terminal = line.door_path();
      kx::testing::ChildProcess door_run({bin + "/kx-door", node.string()}, on_line);
      // The wrapper itself takes them over, before pex-host runs.
      bool wrapper_guards = false;
      while (!wrapper_guards && door_run.pid() > 0) {
        std::error_code gone;
        const fs::path program =
            fs::read_symlink("/proc/" + std::to_string(door_run.pid()) + "/exe", gone);
        if (gone || program.filename() == "pex-host") break;
        wrapper_guards = catches_hang_ups(door_run.pid());
      }
      ASSERT_TRUE(wrapper_guards) << "kx-door leaves the hang-up signals to their default";
      const auto moment =
          std::chrono::microseconds(std::uniform_int_distribution<>(0, 20'000)(random));
      std::this_thread::sleep_for(moment);
      const std::string what =
          std::to_string(signal_number) + " at " + std::to_string(moment.count()) + " us";
      door_run.signal(signal_number);
      EXPECT_EQ(door_run.wait_exit(10s), 0) << what << door_run.errors();
      EXPECT_TRUE(read_file(news / "pex-host.log").ends_with(std::string(logged) + "\n"))
          << what << read_file(news / "pex-host.log");
    }
  }

  // A setting the door cannot use is said, never run with.
  struct Broken {
    std::string setting, error;
  };
  for (const Broken& broken :
       {Broken{"", "NEWS_DIR in " + conf + " is no folder (not set)"},
        Broken{"NEWS_DIR=" + (scratch.path() / "none").string() + "\n", "is no folder"}}) {
    write_file(conf, broken.setting);
    const Finished refused = run_to_end({bin + "/kx-door", node.string()});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.errors.find(broken.error), std::string::npos) << refused.errors;
    EXPECT_EQ(run_to_end({rebuild}).status, 2);
  }
  const Finished unread = run_to_end({bin + "/kx-door", node.string()}, "",
                                     with("KX_NEWS_CONF", (scratch.path() / "none").string()));
  EXPECT_EQ(unread.status, 2);
  EXPECT_NE(unread.errors.find("cannot read"), std::string::npos) << unread.errors;

  // A second install keeps the sysop's setting.
  write_file(conf, "NEWS_DIR=/srv/news\n");
  ASSERT_EQ(run_to_end({"cmake", "--install", KX_BUILD_DIR, "--prefix", prefix.string()}).status,
            0);
  EXPECT_EQ(read_file(conf), "NEWS_DIR=/srv/news\n");
}

TEST(ManualPages, RenderWithoutWarnings) {
  for (const char* page :
       {"kx-news.1", "pex-host.1", "kx-preview.1", "kx-door.1", "kx-news-rebuild.1"}) {
    const std::string path = std::string(KX_MANUAL_PAGES) + "/" + page;
    const Finished shown = run_to_end({"man", "-l", path}, "", with("MANWIDTH", "80"));
    EXPECT_EQ(shown.status, 0) << page;
    EXPECT_NE(shown.output.find("EXIT STATUS"), std::string::npos) << page;
    EXPECT_EQ(shown.output.find("warning"), std::string::npos) << shown.output;
    EXPECT_EQ(shown.errors, "") << page;
    const Finished strict = run_to_end({"groff", "-man", "-t", "-Tutf8", "-ww", "-z", path});
    EXPECT_EQ(strict.errors, "") << page;
  }
}

}  // namespace
