/*
 * Follows a language from its name to its texts: the spelling of codes, the search through
 * folders, the fallback to German with its message, and the filling in of values. The loading
 * tests write small catalogues into a scratch folder through Installed. The last two look at the
 * build tree instead, so they need the compiled catalogues in KX_LOCALE_BUILD_DIR.
 */
#include "language/language.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "language/answer_keys.h"
#include "language/catalogue_folders.h"
#include "language/testing/mo_file.h"
#include "testing/files.h"

namespace kx::language {
namespace {

using kx::testing::ScratchFolder;
using testing::mo_file;

TEST(LanguageCode, NamesOfALanguageGiveTheNameOfItsCatalogue) {
  const std::pair<const char*, const char*> named[] = {
      {"en", "en"},       {"EN", "en"},       {"De", "de"},
      {"pt_br", "pt_BR"}, {"de-DE", "de_DE"}, {"en_US.UTF-8", "en_US"},
      {"sr@latin", "sr"}, {"fil", "fil"},
  };
  for (const auto& [text, code] : named) EXPECT_EQ(language_code(text), code) << text;
  // "e", "e1" and "C" have too few letters, "engl" and "POSIX" too many. "../en" is cut at its
  // first '.' and leaves nothing. "en/" and "de DE" go on with something other than '_' or '-',
  // and the rest have no territory of exactly two letters.
  for (const char* text :
       {"", "e", "engl", "../en", "en/", "en_", "en_USA", "e1", "en_U1", "de DE", "C", "POSIX"}) {
    EXPECT_EQ(language_code(text), std::nullopt) << text;
  }
}

// Catalogues installed as the programs find them: <folder>/<code>/LC_MESSAGES.
struct Installed {
  // Writes bytes at the path load_language puts together, making the folders on the way. A folder
  // that is never added does not exist.
  void add(const std::string& folder, const std::string& code, const std::string& bytes) const {
    const auto messages = root.path() / folder / code / "LC_MESSAGES";
    std::filesystem::create_directories(messages);
    kx::testing::write_file(messages / "kx-news.mo", bytes);
  }
  std::string folder(const std::string& name) const { return (root.path() / name).string(); }
  ScratchFolder root;
};

// Folder "a" is missing and is passed over without a problem; "b" comes before "c", so "Yes" wins
// over "Yeah".
TEST(LoadLanguage, FindsTheCatalogueInTheFirstFolderThatHasIt) {
  Installed installed;
  installed.add("b", "en", mo_file({{"Ja", "Yes"}}));
  installed.add("c", "en", mo_file({{"Ja", "Yeah"}}));
  installed.add("b", "pt", mo_file({{"Ja", "Sim"}}));
  const std::vector<std::string> folders = {installed.folder("a"), installed.folder("b"),
                                            installed.folder("c")};
  const LanguageChoice english = load_language("en", folders);
  EXPECT_EQ(english.problem, "");
  EXPECT_EQ(english.language.code(), "en");
  EXPECT_EQ(english.language.tr("Ja"), "Yes");
  // A territory without a catalogue of its own takes its language's.
  const LanguageChoice brazil = load_language("pt_BR", folders);
  EXPECT_EQ(brazil.language.code(), "pt");
  EXPECT_EQ(brazil.language.tr("Ja"), "Sim");
}

// Only de_CH has a catalogue. "de" and "de_AT" find none and still report no problem, and both
// have the code "de".
TEST(LoadLanguage, GermanNeedsNoCatalogueAndAVariantMayHaveOne) {
  Installed installed;
  installed.add("a", "de_CH",
                mo_file({{"Gr\xC3\xBC\xC3\x9F"
                          "e",
                          "Gr\xC3\xBCsse"}}));
  const std::vector<std::string> folders = {installed.folder("a")};
  for (const char* code : {"de", "de_AT"}) {
    const LanguageChoice german = load_language(code, folders);
    EXPECT_EQ(german.problem, "") << code;
    EXPECT_EQ(german.language.code(), "de") << code;
    EXPECT_EQ(german.language.tr("Gr\x81\xE1"
                                 "e"),
              "Gr\x81\xE1"
              "e")
        << code;
  }
  const LanguageChoice swiss = load_language("de_CH", folders);
  EXPECT_EQ(swiss.language.code(), "de_CH");
  EXPECT_EQ(swiss.language.tr("Gr\x81\xE1"
                              "e"),
            "Gr\x81sse");
}

TEST(LoadLanguage, ALanguageWithoutAUsableCatalogueIsGermanWithOneLineWhy) {
  Installed installed;
  installed.add("a", "fr", "no catalogue at all");
  // A folder in the place of the file can be opened, but it is no regular file.
  std::filesystem::create_directories(installed.root.path() / "a" / "it" / "LC_MESSAGES" /
                                      "kx-news.mo");
  const std::vector<std::string> folders = {installed.folder("a")};
  struct Case {
    const char* code;
    std::string problem;
  };
  const std::string messages = installed.folder("a");
  // The three ways to fail: no file at all, which adds nothing in brackets; a file whose 19 bytes
  // are fewer than a .mo header; and something that is no file. A reading problem follows the path
  // with a colon, a parsing problem without one.
  const Case cases[] = {
      {"nl", "no texts for language nl; German is shown"},
      {"fr", "no texts for language fr (" + messages +
                 "/fr/LC_MESSAGES/kx-news.mo is no message catalogue (.mo file)); German is "
                 "shown"},
      {"it", "no texts for language it (" + messages +
                 "/it/LC_MESSAGES/kx-news.mo: is no regular file); German is shown"},
  };
  for (const Case& c : cases) {
    const LanguageChoice choice = load_language(c.code, folders);
    EXPECT_EQ(choice.language.code(), "de") << c.code;
    EXPECT_EQ(choice.problem, c.problem);
    EXPECT_EQ(choice.problem.find('\n'), std::string::npos);
  }
}

TEST(WithNumber, PutsTheNumberInPlaceOfItsField) {
  EXPECT_EQ(with_number("%zu \x84ltere Themen", 3), "3 \x84ltere Themen");
  // A translation may leave the number out, and the text then stays as it is.
  EXPECT_EQ(with_number("one older topic", 1), "one older topic");
  EXPECT_EQ(with_number("left out: %zu", 12345), "left out: 12345");
}

TEST(Filled, PutsTheValuesInPlaceOfTheirFieldsInOrder) {
  EXPECT_EQ(filled("Version : %s vom %s", {"1.03", "22.11.1994"}), "Version : 1.03 vom 22.11.1994");
  // The second field finds no value left and becomes nothing; in the next line the value finds no
  // field and is dropped.
  EXPECT_EQ(filled("%s%s!", {"a"}), "a!");
  EXPECT_EQ(filled("ohne", {"a"}), "ohne");
}

// The catalogues of po/, as the build compiles them.
TEST(ShippedCatalogues, EachLoadsWholeWithKeysThatCanBeToldApart) {
  // Counted so that an empty folder fails the test instead of passing with nothing looked at.
  std::size_t found = 0;
  for (const auto& entry : std::filesystem::directory_iterator(KX_LOCALE_BUILD_DIR)) {
    const std::string code = entry.path().filename().string();
    const LanguageChoice choice = load_language(code, {KX_LOCALE_BUILD_DIR});
    ASSERT_EQ(choice.problem, "") << code;
    // Needed besides the empty problem: a German variant that could not be loaded would give "de"
    // without a problem.
    EXPECT_EQ(choice.language.code(), code);
    const AnswerKeys keys = answer_keys(choice.language);
    EXPECT_NE(keys.yes, keys.no) << code;
    // Each key shown must also be read as its own answer, or a caller pressing it would get
    // another one or none.
    EXPECT_TRUE(keys.is_yes(keys.yes) && keys.is_no(keys.no) && keys.is_whole(keys.whole)) << code;
    ++found;
  }
  EXPECT_GE(found, 1u) << "English at least";
  EXPECT_TRUE(std::filesystem::exists(std::string(KX_LOCALE_BUILD_DIR) + "/en"));
}

TEST(CatalogueFolders, TheBuildTreeIsFoundFromTheProgramsFolder) {
  const auto folders = program_catalogue_folders();
  ASSERT_FALSE(folders.empty());
  // The first folder is the one found from the program's own place, as the installed one is added
  // last. Both paths are resolved because the first may still hold ".." parts.
  EXPECT_EQ(std::filesystem::weakly_canonical(folders.front()),
            std::filesystem::weakly_canonical(KX_LOCALE_BUILD_DIR));
}

}  // namespace
}  // namespace kx::language
