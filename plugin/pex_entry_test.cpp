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

#include "fake_services.h"
#include "pex.h"
#include "plugin_run.h"
#include "recording_host.h"

namespace kx::nd {
namespace {

using testing::Call;
using testing::fake_services;
namespace call = testing::call;

class Module : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    handle = dlopen(KX_ND_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    entry = reinterpret_cast<PexMainFunction>(dlsym(handle, PEX_MAIN_SYMBOL));
    ASSERT_NE(entry, nullptr) << dlerror();
  }
  static void TearDownTestSuite() {
    if (handle != nullptr) dlclose(handle);
    handle = nullptr;
  }

  Module() {
    testing::reset_fake_services();
    put_text(PEX_CONFIG_TEXTFILE_DIR, "C:\\PB\\TXT\\", fake_services().config.data());
    put_text(PEX_CONFIG_SYSTEM_DIR, "C:\\PB\\", fake_services().config.data());
    put_text(PEX_USER_NAME, "Erika Mustermann", fake_services().user.data());
    fake_services().user[PEX_USER_CALL_COUNT] = 3;
    // Last login 22.11.1994 18:31:00, after a bulletin of 18:30:44.
    std::memcpy(fake_services().user.data() + PEX_USER_LAST_LOGIN_DATE, "\x16\x0B\x5E", 3);
    std::memcpy(fake_services().user.data() + PEX_USER_LAST_LOGIN_TIME, "\x12\x1F\x00", 3);
  }

  static void put_text(std::size_t offset, std::string_view text, unsigned char* record) {
    std::memcpy(record + offset, text.data(), text.size());
  }

  int run(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const PexHost host = fake_services().host();
    return entry(&host, static_cast<int>(words.size()), argv.data());
  }

  // The logic's own calls for the same host state and words.
  static std::vector<Call> logic_calls(const std::vector<std::string_view>& words) {
    testing::RecordingHost host;
    host.config_bytes = fake_services().config;
    host.user_bytes = fake_services().user;
    host.files = fake_services().files;
    for (const auto& [key, value] : fake_services().ini_values) {
      host.ini_values[{"C:\\PB\\kx-ndh.ini", key}] = value;
    }
    host.answer = fake_services().answer;
    run_plugin(host, words);
    return host.calls();
  }

  static inline void* handle = nullptr;
  static inline PexMainFunction entry = nullptr;
};

TEST_F(Module, OtherAbiVersionReturnsMinusOneWithoutAHostCall) {
  for (std::uint32_t version : {0u, 2u, 0xFFFFFFFFu}) {
    PexHost host = fake_services().host();
    host.abi_version = version;
    char word[] = "News";
    char* argv[] = {word, word, nullptr};
    EXPECT_EQ(entry(&host, 2, argv), -1) << version;
  }
  EXPECT_TRUE(fake_services().calls.empty());
}

TEST_F(Module, UnusableHostReturnsMinusOneWithoutAHostCall) {
  EXPECT_EQ(entry(nullptr, 0, nullptr), -1);
  for (int missing = 0; missing < 3; ++missing) {
    PexHost host = fake_services().host();
    if (missing == 0) host.services = nullptr;
    if (missing == 1) host.config = nullptr;
    if (missing == 2) host.user = nullptr;
    EXPECT_EQ(entry(&host, 0, nullptr), -1) << missing;
  }
  EXPECT_TRUE(fake_services().calls.empty());
}

struct Scenario {
  const char* what;
  std::vector<std::string> words;
  bool settings_file;
  bool bulletin;
  unsigned char answer;
};

void PrintTo(const Scenario& c, std::ostream* out) { *out << c.what; }

class ModuleRun : public Module, public ::testing::WithParamInterface<Scenario> {};

// Every end of a run: result 0, the logic's calls exactly, nothing after exit.
TEST_P(ModuleRun, EndsWithZeroAndNoCallAfterExit) {
  const Scenario& s = GetParam();
  if (s.settings_file) {
    fake_services().files["C:\\PB\\kx-ndh.ini"] = {};
    fake_services().ini_values["DisplayFile"] = "News";
    fake_services().ini_values["Fragen"] = "ask";
  }
  if (s.bulletin)
    fake_services().files["C:\\PB\\TXT\\News.asc"] = testing::find_record(0x93D6, 0x1D76);
  fake_services().answer = s.answer;
  const std::vector<std::string_view> words(s.words.begin(), s.words.end());
  const std::vector<Call> expected = logic_calls(words);

  EXPECT_EQ(run(s.words), 0);
  EXPECT_EQ(fake_services().calls, expected);
  EXPECT_EQ(fake_services().calls_after_exit, 0);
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
  const PexHost host = fake_services().host();
  char* argv[] = {nullptr, nullptr, nullptr};
  EXPECT_EQ(entry(&host, 3, argv), 0);
  EXPECT_EQ(fake_services().calls.front(), call::find_first("C:\\PB\\TXT\\.asc"));

  testing::reset_fake_services();
  EXPECT_EQ(entry(&host, 3, nullptr), 0);
  EXPECT_EQ(fake_services().calls.back(), call::exit());
}

// Names of the defined global and weak symbols in the module's dynamic symbol table.
std::set<std::string> exported_symbols(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> file((std::istreambuf_iterator<char>(in)), {});
  std::set<std::string> names;
  if (file.size() < sizeof(Elf64_Ehdr) || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0 ||
      file[EI_CLASS] != ELFCLASS64) {
    names.insert("<not a 64-bit ELF file>");
    return names;
  }
  Elf64_Ehdr header;
  std::memcpy(&header, file.data(), sizeof header);
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  std::memcpy(sections.data(), file.data() + header.e_shoff, header.e_shnum * sizeof(Elf64_Shdr));
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_type != SHT_DYNSYM) continue;
    const char* strings = file.data() + sections[section.sh_link].sh_offset;
    for (std::size_t at = 0; at + sizeof(Elf64_Sym) <= section.sh_size; at += sizeof(Elf64_Sym)) {
      Elf64_Sym symbol;
      std::memcpy(&symbol, file.data() + section.sh_offset + at, sizeof symbol);
      const int binding = ELF64_ST_BIND(symbol.st_info);
      if (symbol.st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK)) {
        names.insert(strings + symbol.st_name);
      }
    }
  }
  return names;
}

TEST(ModuleSymbols, ExportsOnlyTheEntry) {
  EXPECT_EQ(exported_symbols(KX_ND_MODULE), std::set<std::string>{PEX_MAIN_SYMBOL});
}

}  // namespace
}  // namespace kx::nd
