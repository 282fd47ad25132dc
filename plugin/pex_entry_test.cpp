// The built module as a host meets it: loaded with dlopen, entered through
// its one exported symbol.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "pex/pex.h"
#include "plugin/plugin_run.h"
#include "plugin/testing/recording_host.h"
#include "plugin/testing/services_table.h"

namespace kx::nd {
namespace {

using testing::Call;
using testing::RecordingHost;
using testing::RecordingServices;
namespace call = testing::call;

// The fixture's system directory followed by the settings file's name; the two must be changed
// together.
constexpr std::string_view kSettingsFile = "C:\\PB\\kx-ndh.ini";

// Loads the module once per test suite and gives each test its own recording host behind a
// services table. The handle and the entry are shared by the tests of a suite.
class Module : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // RTLD_NOW resolves the module's undefined functions at load time, so a missing one fails here
    // and not halfway through a test.
    handle = dlopen(KX_ND_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    entry = reinterpret_cast<PexMainFunction>(dlsym(handle, PEX_MAIN_SYMBOL));
    ASSERT_NE(entry, nullptr) << dlerror();
  }
  static void TearDownTestSuite() {
    // The handle is still null when dlopen failed, and dlclose must not be given that.
    if (handle != nullptr) dlclose(handle);
    handle = nullptr;
  }

  Module() : services(host) {
    host.set_textfile_dir("C:\\PB\\TXT\\");
    host.set_system_dir("C:\\PB\\");
    host.set_user_name("Erika Mustermann");
    host.set_call_count(3);
    // Last login 22.11.1994 18:31:00, after a bulletin of 18:30:44.
    host.set_last_login({22, 11, 94}, {18, 31, 0});
  }

  // The words are taken by value because argv needs writable characters, and the copies live until
  // the entry returns. The closing null pointer follows the convention of main and is not counted
  // in argc.
  int run(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const PexHost pex = services.pex_host();
    return entry(&pex, static_cast<int>(words.size()), argv.data());
  }

  // The logic's own calls for the same host state and words.
  std::vector<Call> logic_calls(const std::vector<std::string_view>& words) const {
    // Works on a copy, so the calls made here do not end up in the fixture's host. Call it before
    // run(), while host has recorded nothing yet.
    RecordingHost same = host;
    run_plugin(same, words);
    return same.calls();
  }

  // Must stay declared before services, which is constructed from it.
  RecordingHost host;
  RecordingServices services;
  static inline void* handle = nullptr;
  static inline PexMainFunction entry = nullptr;
};

TEST_F(Module, OtherAbiVersionReturnsMinusOneWithoutAHostCall) {
  // None of these may equal PEX_ABI_VERSION; if the constant is raised to 2, this list has to
  // change as well.
  for (std::uint32_t version : {0u, 2u, 0xFFFFFFFFu}) {
    PexHost pex = services.pex_host();
    pex.abi_version = version;
    char word[] = "News";
    char* argv[] = {word, word, nullptr};
    EXPECT_EQ(entry(&pex, 2, argv), -1) << version;
  }
  EXPECT_TRUE(host.calls().empty());
}

TEST_F(Module, UnusableHostReturnsMinusOneWithoutAHostCall) {
  EXPECT_EQ(entry(nullptr, 0, nullptr), -1);
  // One pointer is cleared per round in an otherwise usable table, so each of these three null
  // checks is met on its own.
  for (int missing = 0; missing < 3; ++missing) {
    PexHost pex = services.pex_host();
    if (missing == 0) pex.services = nullptr;
    if (missing == 1) pex.config = nullptr;
    if (missing == 2) pex.user = nullptr;
    EXPECT_EQ(entry(&pex, 0, nullptr), -1) << missing;
  }
  EXPECT_TRUE(host.calls().empty());
}

struct Scenario {
  const char* what;
  std::vector<std::string> words;
  bool settings_file;
  bool bulletin;
  unsigned char answer;
};

void PrintTo(const Scenario& c, std::ostream* out) { *out << c.what; }

// Module already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class ModuleRun : public Module, public ::testing::WithParamInterface<Scenario> {};

// Every end of a run: result 0, the logic's calls exactly, nothing after exit.
TEST_P(ModuleRun, EndsWithZeroAndNoCallAfterExit) {
  const Scenario& s = GetParam();
  // The file needs an entry in files as well as its values, because it is searched for before any
  // key is read.
  if (s.settings_file) {
    host.files[std::string(kSettingsFile)] = {};
    host.ini_values[{std::string(kSettingsFile), "DisplayFile"}] = "News";
    host.ini_values[{std::string(kSettingsFile), "Fragen"}] = "ask";
  }
  // The two words decode to 22.11.1994 18:30:44, which is 16 seconds before the fixture's last
  // login, so the verdict is +1 and the bulletin counts as seen.
  if (s.bulletin) host.files["C:\\PB\\TXT\\News.asc"] = testing::find_record(0x93D6, 0x1D76);
  host.answer = s.answer;
  const std::vector<std::string_view> words(s.words.begin(), s.words.end());
  const std::vector<Call> expected = logic_calls(words);

  EXPECT_EQ(run(s.words), 0);
  EXPECT_EQ(host.calls(), expected);
  // exit() returns to the plug-in, so a missing return after it would go on calling the host. The
  // comparison above would not notice if the logic did the same in both runs; this count does.
  EXPECT_EQ(host.calls_after_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ModuleRun,
    ::testing::Values(Scenario{"no arguments, no settings file", {"kx-nd"}, false, false, 0},
                      Scenario{"bulletin missing", {"kx-nd", "News"}, false, false, 0},
                      Scenario{"seen, not asked", {"kx-nd", "News"}, false, true, 0},
                      Scenario{"seen, asked, no", {"kx-nd", "News", "ASK"}, false, true, 0},
                      Scenario{"seen, asked, yes", {"kx-nd", "News", "ASK"}, false, true, 1},
                      Scenario{"settings file, asked, no", {"kx-nd"}, true, true, 0}),
    [](const auto& test) { return testing::case_name(test.param.what); });

TEST_F(Module, NullArgumentsReadAsEmpty) {
  const PexHost pex = services.pex_host();
  char* argv[] = {nullptr, nullptr, nullptr};
  EXPECT_EQ(entry(&pex, 3, argv), 0);
  // Three null words still count as three arguments, so the settings file is not consulted and the
  // empty base name leaves a bare extension.
  EXPECT_EQ(host.calls().front(), call::find_first("C:\\PB\\TXT\\.asc"));

  const std::size_t before = host.calls().size();
  // A null argv gives an empty list whatever argc says. That leads to the settings file, which is
  // not set up here, so the run ends in exit().
  EXPECT_EQ(entry(&pex, 3, nullptr), 0);
  EXPECT_GT(host.calls().size(), before);
  EXPECT_EQ(host.calls().back(), call::exit());
}

// Names of the defined global and weak symbols in the module's dynamic symbol table.
std::set<std::string> exported_symbols(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> file((std::istreambuf_iterator<char>(in)), {});
  std::set<std::string> names;
  // A file that cannot be read gives an empty buffer and ends up here too. The marker makes the
  // caller's comparison fail with a readable reason.
  if (file.size() < sizeof(Elf64_Ehdr) || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0 ||
      file[EI_CLASS] != ELFCLASS64) {
    names.insert("<not a 64-bit ELF file>");
    return names;
  }
  Elf64_Ehdr header;
  // Copying the bytes out avoids reading a char buffer through a pointer to another type.
  std::memcpy(&header, file.data(), sizeof header);
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  std::memcpy(sections.data(), file.data() + header.e_shoff, header.e_shnum * sizeof(Elf64_Shdr));
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_type != SHT_DYNSYM) continue;
    // For a dynamic symbol table, sh_link is the index of its string table, and st_name is an
    // offset into that.
    const char* strings = file.data() + sections[section.sh_link].sh_offset;
    // The bound asks for a whole entry, so a partial one at the end is not read.
    for (std::size_t at = 0; at + sizeof(Elf64_Sym) <= section.sh_size; at += sizeof(Elf64_Sym)) {
      Elf64_Sym symbol;
      std::memcpy(&symbol, file.data() + section.sh_offset + at, sizeof symbol);
      const int binding = ELF64_ST_BIND(symbol.st_info);
      // SHN_UNDEF marks symbols the module imports, which are not exports of its own.
      if (symbol.st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK)) {
        names.insert(strings + symbol.st_name);
      }
    }
  }
  return names;
}

TEST(ModuleSymbols, ExportsOnlyTheEntry) {
  // Comparing whole sets catches a helper that becomes visible as well as a missing entry.
  EXPECT_EQ(exported_symbols(KX_ND_MODULE), std::set<std::string>{PEX_MAIN_SYMBOL});
}

}  // namespace
}  // namespace kx::nd
