// The programs as a sysop installs them: `make install` into a scratch root,
// the Debian package, and the manual pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/files.h"

namespace {

namespace fs = std::filesystem;
using kx::testing::ChildOptions;
using kx::testing::Finished;
using kx::testing::read_file;
using kx::testing::run_to_end;
using kx::testing::ScratchFolder;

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

// Every regular file below root that holds text.
std::vector<fs::path> files_holding(const fs::path& root, std::string_view text) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // The whole file is searched, binaries included, since a path can be embedded in a program or
    // a library.
    if (entry.is_regular_file() && read_file(entry.path()).find(text) != std::string::npos) {
      found.push_back(entry.path());
    }
  }
  return found;
}

TEST(InstalledTree, RunsAsTheBuiltProgramsDo) {
  ScratchFolder scratch;
  const fs::path root = scratch.path() / "root";
  // DESTDIR is put in front of the configured prefix, so the install lands in the scratch root and
  // not in the system.
  const Finished install =
      run_to_end({"cmake", "--install", KX_BUILD_DIR}, "", with("DESTDIR", root.string()));
  ASSERT_EQ(install.status, 0) << install.output << install.errors;
  // relative_path() drops the leading slash. Joining an absolute path would discard root: root /
  // "/usr/local" is "/usr/local", while root / "usr/local" lies below root.
  const fs::path prefix = root / fs::path(KX_INSTALL_PREFIX).relative_path();
  const fs::path bin = prefix / KX_INSTALL_BINDIR;
  for (const fs::path& file :
       {bin / "kx-news", bin / "pex-host", bin / "kx-preview",
        prefix / KX_INSTALL_PLUGINDIR / "kx-nd.so",
        prefix / KX_INSTALL_MANDIR / "man1/kx-news.1.gz",
        prefix / KX_INSTALL_MANDIR / "man1/pex-host.1.gz",
        prefix / KX_INSTALL_MANDIR / "man1/kx-preview.1.gz",
        prefix / KX_INSTALL_DOCDIR / "README.md", prefix / KX_INSTALL_DOCDIR / "examples/news.txt",
        prefix / KX_INSTALL_DOCDIR / "examples/KX-News.CFG"}) {
    EXPECT_TRUE(fs::is_regular_file(file)) << file;
  }
  // The build's probe plug-in is not meant for the installed tree.
  EXPECT_FALSE(fs::exists(prefix / KX_INSTALL_PLUGINDIR / "pex-probe.so"));

  const fs::path installed = example_folder(scratch.path(), "installed");
  const fs::path built = example_folder(scratch.path(), "built");
  // Both programs get the same two input files, so their bulletins must agree byte for byte.
  ASSERT_EQ(run_in(installed, {(bin / "kx-news").string()}).status, 0);
  ASSERT_EQ(run_in(built, {KX_NEWS_BINARY}).status, 0);
  for (const char* bulletin : {"News.Asc", "News.Ans"}) {
    EXPECT_EQ(read_file(installed / bulletin), read_file(built / bulletin)) << bulletin;
  }
  const Finished version = run_to_end({(bin / "kx-news").string(), "--version"});
  EXPECT_EQ(version.output, "kx-news " KX_VERSION "\n");
  // This reads the News.Ans that the installed kx-news has just written to the same folder, so the
  // order of the runs matters.
  const Finished preview = run_in(installed, {(bin / "kx-preview").string(), "News.Ans"});
  EXPECT_EQ(preview.status, 0) << preview.errors;
  // These are the first six bytes of the PNG signature. The hex escape stops at 'P', which is no
  // hex digit.
  EXPECT_TRUE(read_file(installed / "News.Ans.png").starts_with("\x89PNG\r\n"));
  const Finished preview_version = run_to_end({(bin / "kx-preview").string(), "--version"});
  EXPECT_EQ(preview_version.output, "kx-preview " KX_VERSION "\n");

  // The installed host finds the installed plug-in by its bare name, also
  // once the whole tree has moved elsewhere.
  const fs::path moved = scratch.path() / "moved";
  // A rename leaves nothing at the old place, so a host that relied on the path it was installed
  // to would fail now. bin is stale from here on, hence moved_bin.
  fs::rename(root, moved);
  const fs::path moved_bin =
      moved / fs::path(KX_INSTALL_PREFIX).relative_path() / KX_INSTALL_BINDIR;
  // The current folder holds the examples and the bulletins but no plug-in, so kx-nd.so has to
  // come from the moved tree. "News" names the bulletins written above.
  const Finished shown = run_in(installed, {(moved_bin / "pex-host").string(), "--user",
                                            "Erika Mustermann", "kx-nd.so", "News"});
  ASSERT_EQ(shown.status, 0) << shown.errors;
  // The text is expected in code page 437, where 0x81 is ü. The escape ends before 'r', which is
  // no hex digit.
  EXPECT_NE(shown.output.find("Wichtige Neuigkeiten f\x81r"), std::string::npos) << shown.output;
  EXPECT_NE(shown.output.find("Press [ENTER] to continue"), std::string::npos);
  const Finished host_version = run_to_end({(moved_bin / "pex-host").string(), "--version"});
  EXPECT_EQ(host_version.output, "pex-host " KX_VERSION "\n");
}

TEST(DebianPackage, HoldsTheProgramsThePlugInAndThePagesAndDependsOnWhatTheyLoad) {
  ScratchFolder scratch;
  // -B sends the package to the scratch folder, where the next lines look for it.
  const Finished pack =
      run_to_end({"cpack", "-G", "DEB", "--config", KX_BUILD_DIR "/CPackConfig.cmake", "-B",
                  scratch.path().string()});
  ASSERT_EQ(pack.status, 0) << pack.output << pack.errors;
  // Debian file names follow package_version_architecture. The architecture is written out, so
  // this test passes only for an amd64 package.
  const fs::path deb = scratch.path() / ("kx-news_" KX_VERSION "_amd64.deb");
  ASSERT_TRUE(fs::is_regular_file(deb)) << pack.output;

  const std::string listing = run_to_end({"dpkg-deb", "-c", deb.string()}).output;
  // Each entry is searched for as a part of the listing. The plug-in is given without the front of
  // its path, so the library folder may differ.
  for (const char* file :
       {"./usr/bin/kx-news", "./usr/bin/pex-host", "./usr/bin/kx-preview", "/kx/kx-nd.so",
        "./usr/share/man/man1/kx-news.1.gz", "./usr/share/man/man1/pex-host.1.gz",
        "./usr/share/man/man1/kx-preview.1.gz", "./usr/share/doc/kx-news/README.md",
        "./usr/share/doc/kx-news/examples/news.txt"}) {
    EXPECT_NE(listing.find(file), std::string::npos) << file << " not in\n" << listing;
  }
  // The line break in ".a\n" ties it to the end of a name, where it means a static library.
  // Without it, any name with ".a" in the middle would count as a stray.
  for (const char* stray : {"pex-probe", "pex-no-entry", "_tests", "build", ".a\n", "/include/"}) {
    EXPECT_EQ(listing.find(stray), std::string::npos) << stray << " in\n" << listing;
  }

  // Asked for a single field, dpkg-deb prints its value without the field's name, followed by a
  // line break. The comparisons below therefore end in "\n".
  auto field = [&deb](const char* name) {
    return run_to_end({"dpkg-deb", "-f", deb.string(), name}).output;
  };
  EXPECT_EQ(field("Package"), "kx-news\n");
  EXPECT_EQ(field("Version"), KX_VERSION "\n");
  const std::string depends = field("Depends");
  // Only the start of each dependency is looked for, so version conditions and suffixes do not
  // matter: "libpng16-16" is also found in "libpng16-16t64 (>= 1.6)".
  for (const char* library : {"libc6", "libstdc++6", "libinih1", "libansilove1", "libpng16-16"}) {
    EXPECT_NE(depends.find(library), std::string::npos) << library << " not in " << depends;
  }

  // Nothing in the package points back into the build tree.
  const fs::path unpacked = scratch.path() / "unpacked";
  // -x only extracts the files: nothing is installed and no package script runs.
  ASSERT_EQ(run_to_end({"dpkg-deb", "-x", deb.string(), unpacked.string()}).status, 0);
  // Comparing with an empty list, and not just its size, makes a failure print the paths of the
  // files concerned.
  EXPECT_EQ(files_holding(unpacked, KX_BUILD_DIR), std::vector<fs::path>{});
}

TEST(ManualPages, RenderWithoutWarnings) {
  for (const char* page : {"kx-news.1", "pex-host.1", "kx-preview.1"}) {
    const std::string path = std::string(KX_MANUAL_PAGES) + "/" + page;
    // A fixed width keeps the line breaks independent of the terminal the tests run in.
    const Finished shown = run_to_end({"man", "-l", path}, "", with("MANWIDTH", "80"));
    EXPECT_EQ(shown.status, 0) << page;
    // The heading shows that the page was really rendered, as an empty output would pass the
    // search for warnings below.
    EXPECT_NE(shown.output.find("EXIT STATUS"), std::string::npos) << page;
    EXPECT_EQ(shown.output.find("warning"), std::string::npos) << shown.output;
    EXPECT_EQ(shown.errors, "") << page;
    // groff is run directly as well, because -ww turns on all its warnings. -z drops the rendered
    // page, -t passes tables through tbl, and whatever then stands in errors is a complaint about
    // the page.
    const Finished strict = run_to_end({"groff", "-man", "-t", "-Tutf8", "-ww", "-z", path});
    EXPECT_EQ(strict.errors, "") << page;
  }
}

}  // namespace
