/*
 * Checks key lookup and the bounded copy. A shared settings text covers the matching rules;
 * further texts are read both from memory and from a file, and the two results must agree. The
 * copy tests fill the buffer with '#' first, so that a byte written too far shows.
 */
#include "module_host/ini_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "testing/files.h"

namespace kx::host {
namespace {

using kx::testing::ScratchFolder;

// "Twice" tests that the first line wins, "Inside" that sections are left out, and the lower-case
// "fragen" that letter case does not matter. The lines end in CR LF, which must not end up in the
// values.
constexpr std::string_view kSettings =
    "; settings of the news display\r\n"
    "# written by the sysop\r\n"
    "DisplayFile = News\r\n"
    "fragen=ask ; only ASK asks\r\n"
    "Twice = first\r\n"
    "Twice = second\r\n"
    "Empty =\r\n"
    "this line is no setting\r\n"
    "[Elsewhere]\r\n"
    "Inside = no\r\n";

TEST(ReadIniKey, ReadsKeysOutsideSections) {
  ScratchFolder folder;
  const std::string path = folder.write("kx-ndh.ini", kSettings).string();
  struct Case {
    const char* key;
    std::optional<std::string> value;
  };
  // "Empty" gives an empty text but "Missing" gives nothing; the optional keeps the two apart.
  const Case cases[] = {
      {"DisplayFile", "News"},   {"displayfile", "News"}, {"Fragen", "ask"},
      {"Twice", "first"},        {"Empty", ""},           {"Inside", std::nullopt},
      {"Missing", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(read_ini_key(path, c.key), c.value) << c.key;
}

// The text reader is what the fuzz target drives; the file gives the same.
TEST(FindIniValue, ReadsATextAsTheFileWouldBeRead) {
  // 607 characters before the newline, to exercise lines that may not fit the parser's buffer.
  const std::string long_line = "Long = " + std::string(600, 'x') + "\nAfter = yes\n";
  // The text with a NUL needs its explicit length, as a plain literal would end there.
  const std::string texts[] = {
      std::string(kSettings),
      long_line,
      "DisplayFile = News",
      std::string("Display\0File = Nul\nFragen = ASK\n", 30),
      "\xEF\xBB\xBF"
      "DisplayFile = mit BOM\r\n",
      "  DisplayFile = eingerueckt\n[unclosed\nFragen=x\n",
  };
  ScratchFolder folder;
  for (const std::string& text : texts) {
    const std::string path = folder.write("kx-ndh.ini", text).string();
    for (const char* key : {"DisplayFile", "Fragen", "Long", "After", "Empty", "Display"}) {
      EXPECT_EQ(find_ini_value(text, key), read_ini_key(path, key)) << key << " in " << text;
    }
  }
  // Agreement alone would also hold if both readers found nothing, so one real value is checked
  // too.
  EXPECT_EQ(find_ini_value(kSettings, "displayfile"), "News");
}

TEST(ReadIniKey, FindsTheFileWhateverItsLetterCaseAndNothingWithoutIt) {
  ScratchFolder folder;
  folder.write("KX-NDH.INI", "DisplayFile=News\n");
  EXPECT_EQ(read_ini_key(folder.folder() + "kx-ndh.ini", "DisplayFile"), "News");
  EXPECT_EQ(read_ini_key(folder.folder() + "other.ini", "DisplayFile"), std::nullopt);
  // The path names only the folder, so there is no file to open.
  EXPECT_EQ(read_ini_key(folder.folder(), "DisplayFile"), std::nullopt);
}

TEST(CopyBounded, WritesAtMostLimitCharactersAndANul) {
  struct Case {
    std::string_view value;
    int limit;
    const char* expected;
  };
  const Case cases[] = {
      {"News", 12, "News"}, {"ABCDEFGHIJKLMNOP", 12, "ABCDEFGHIJKL"},
      {"ASK", 3, "ASK"},    {"ASKME", 3, "ASK"},
      {"anything", 0, ""},
  };
  for (const Case& c : cases) {
    std::array<char, 20> destination;
    destination.fill('#');
    copy_bounded(c.value, destination.data(), c.limit);
    EXPECT_STREQ(destination.data(), c.expected);
    // The NUL stands at index limit at the latest, so limit + 1 is the first byte that must stay
    // untouched.
    EXPECT_EQ(destination[c.limit + 1], '#') << c.value;
  }
  std::array<char, 4> untouched = {'#', '#', '#', '#'};
  copy_bounded("x", untouched.data(), -1);
  EXPECT_EQ(untouched[0], '#');
  // Passes if it returns without writing through the null pointer.
  copy_bounded("x", nullptr, 5);
}

}  // namespace
}  // namespace kx::host
