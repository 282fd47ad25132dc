// The Debian package as `make deb` builds it: built without a warning,
// lintian finds nothing to warn of, the programs carry Debian's hardening,
// and it holds the programs, the pages, the wrappers and the kits, with the
// package's paths filled in.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "dist/kit_checks.h"
#include "testing/child_process.h"
#include "testing/files.h"

namespace {

namespace fs = std::filesystem;
using kx::testing::ChildOptions;
using kx::testing::Finished;
using kx::testing::read_file;
using kx::testing::run_to_end;
using kx::testing::ScratchFolder;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const auto end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// A run that may take minutes: compiling the programs afresh on a busy
// machine, or lintian.
Finished run_long(const std::vector<std::string>& command, const ChildOptions& options = {}) {
  kx::testing::ChildProcess child(command, options);
  child.close_input();
  Finished finished;
  finished.status = child.wait_exit(std::chrono::minutes(15));
  finished.output = child.output();
  finished.errors = child.errors();
  return finished;
}

// Every regular file below root that holds text.
std::vector<fs::path> files_holding(const fs::path& root, std::string_view text) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && read_file(entry.path()).find(text) != std::string::npos) {
      found.push_back(entry.path());
    }
  }
  return found;
}

TEST(DebianPackage, BuildsCleanPassesLintianIsHardenedAndHoldsTheKits) {
  // `make deb` as a developer runs it; only what changed since its last run
  // is compiled, and whatever is compiled must give no warning. The make
  // running the tests passes its job server on, which this make must not
  // take for its own.
  ChildOptions fresh_make;
  fresh_make.environment["MAKEFLAGS"] = "";
  fresh_make.environment["MFLAGS"] = "";
  const Finished made = run_long({"make", "-C", KX_SOURCE_DIR, "deb"}, fresh_make);
  ASSERT_EQ(made.status, 0) << made.output << made.errors;
  for (const std::string& line : lines_of(made.output + made.errors)) {
    EXPECT_EQ(line.find("warning:"), std::string::npos) << line;
    EXPECT_EQ(line.find("CMake Warning"), std::string::npos) << line;
  }
  const std::string architecture = run_to_end({"dpkg", "--print-architecture"}).output;
  const fs::path deb =
      fs::path(KX_SOURCE_DIR) / "build/deb" /
      ("kx-news_" KX_VERSION "_" + architecture.substr(0, architecture.find('\n')) + ".deb");
  ASSERT_TRUE(fs::is_regular_file(deb)) << made.output;

  // lintian's errors and warnings; what it only notes (informational tags)
  // is not asked for, and the package's overrides say why they are there.
  const Finished lint = run_long({"lintian", "--no-tag-display-limit", deb.string()});
  for (const std::string& line : lines_of(lint.output)) {
    EXPECT_FALSE(line.starts_with("E: ") || line.starts_with("W: ")) << line;
  }
  EXPECT_EQ(lint.status, 0) << lint.output << lint.errors;

  auto field = [&deb](const char* name) {
    return run_to_end({"dpkg-deb", "-f", deb.string(), name}).output;
  };
  EXPECT_EQ(field("Package"), "kx-news\n");
  EXPECT_EQ(field("Version"), KX_VERSION "\n") << "debian/changelog's version is the release";
  const std::string depends = field("Depends");
  for (const char* library :
       {"libc6", "libstdc++6", "libinih1", "libansilove1", "libpng16-16", "libsqlite3-0"}) {
    EXPECT_NE(depends.find(library), std::string::npos) << library << " not in " << depends;
  }
  EXPECT_EQ(run_to_end({"dpkg-deb", "--info", deb.string(), "conffiles"}).output,
            "/etc/kx-news/news.conf\n");

  ScratchFolder scratch;
  const fs::path unpacked = scratch.path() / "unpacked";
  ASSERT_EQ(run_to_end({"dpkg-deb", "-x", deb.string(), unpacked.string()}).status, 0);
  const std::string listing = run_to_end({"dpkg-deb", "-c", deb.string()}).output;
  for (const char* stray : {"pex-probe", "pex-no-entry", "_tests", "/build", ".a\n", "/include/"}) {
    EXPECT_EQ(listing.find(stray), std::string::npos) << stray << " in\n" << listing;
  }
  for (const char* page : {"kx-news", "pex-host", "kx-preview", "kx-door", "kx-news-rebuild"}) {
    EXPECT_TRUE(
        fs::is_regular_file(unpacked / "usr/share/man/man1" / (std::string(page) + ".1.gz")))
        << page;
  }
  for (const char* file :
       {"usr/share/doc/kx-news/README.md", "usr/share/doc/kx-news/examples/news.txt",
        "usr/share/doc/kx-news/changelog.gz", "usr/share/locale/en/LC_MESSAGES/kx-news.mo"}) {
    EXPECT_TRUE(fs::is_regular_file(unpacked / file)) << file;
  }
  EXPECT_TRUE(read_file(unpacked / "usr/share/doc/kx-news/copyright")
                  .starts_with("Format: https://www.debian.org/doc/packaging-manuals/"
                               "copyright-format/1.0/\n"));

  fs::path plugin, snapshot_part;
  for (const auto& entry : fs::recursive_directory_iterator(unpacked / "usr/lib")) {
    if (entry.path().filename() == "kx-nd.so") plugin = entry.path();
    if (entry.path().filename() == "kx-snapshot.so") snapshot_part = entry.path();
  }
  ASSERT_FALSE(plugin.empty()) << listing;
  EXPECT_EQ(snapshot_part.parent_path(), plugin.parent_path()) << listing;

  // Debian's hardening: PIE, stack protector, fortified functions, RELRO and
  // immediate binding. Not asked for: control-flow protection, which no
  // program linked on Debian 12 carries (its C start files lack the
  // property); and fortified functions in kx-preview and pex-host's
  // snapshot part, whose few calls of them all work on buffers whose size
  // the compiler cannot know, so that none of them can be fortified.
  for (const fs::path& program : {unpacked / "usr/bin/kx-news", unpacked / "usr/bin/pex-host",
                                  unpacked / "usr/bin/kx-preview", plugin, snapshot_part}) {
    std::vector<std::string> check = {"hardening-check", "--nocfprotection"};
    if (program.filename() == "kx-preview" || program == snapshot_part)
      check.push_back("--nofortify");
    check.push_back(program.string());
    const Finished hardened = run_to_end(check);
    EXPECT_EQ(hardened.status, 0) << hardened.output << hardened.errors;
  }

  kx::dist::check_installed_kits(
      {unpacked, "/usr/bin", "/usr/share/kx-news/kits", "/etc/kx-news/news.conf",
       "/" + plugin.parent_path().lexically_relative(unpacked).string()});

  // Nothing in the package points back into the sources it was built from.
  EXPECT_EQ(files_holding(unpacked, KX_SOURCE_DIR), std::vector<fs::path>{});
}

}  // namespace
