// kx-news in a folder, in the bulletins' language that KX-News.CFG names
// (SPRACHE) and the console's language that the locale names: English
// bulletins hold no German fixed text, and everything else is as it was;
// German stays byte for byte, with the key, without it and with LANG=C
// whatever LANGUAGE says.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/files.h"
#include "testing/text_checks.h"

namespace kx::news {
namespace {

using kx::testing::ChildOptions;
using kx::testing::ScratchFolder;

// A topic for each month with a German name of its own, a date the rules
// cannot read, and a highlight.
constexpr std::string_view kNews =
    "1.3.94\r\nA\r\nThe @_first@_ one.\r\n/***/\r\n"
    "12.05.94\r\nB\r\nText\r\n/***/\r\n"
    "3/10/1994\r\nC\r\nText\r\n/***/\r\n"
    "24 12 94\r\nD\r\nText\r\n/***/\r\n"
    "Today\r\nE\r\nText\r\n";
// What the check tells of the last topic's date, in any language.
constexpr std::string_view kDateFinding =
    "news.txt:17: the date line has no \"/\", \".\" or blank, so the header shows the date 29 "
    "Feb 60: write it as 12.11.94, say\n";

struct Written {
  int status = -1;
  std::string console;
  std::string errors;
  std::string asc;
  std::string ans;
};

// kx-news in a folder of its own with this configuration (none when empty);
// environment adds to the test's (LC_ALL=C), so that the console is German.
Written kx_news(const std::string& configuration,
                std::map<std::string, std::string> environment = {},
                const std::string& news = std::string(kNews)) {
  ScratchFolder folder;
  if (!configuration.empty()) folder.write("KX-News.CFG", configuration);
  folder.write("news.txt", news);
  kx::testing::ScopedCurrentFolder inside(folder.path());
  ChildOptions options;
  options.output_file = "console.txt";
  options.environment = std::move(environment);
  const kx::testing::Finished run = kx::testing::run_to_end({KX_NEWS_BINARY}, "", options);
  return {run.status.value_or(-1), folder.read("console.txt"), run.errors, folder.read("News.Asc"),
          folder.read("News.Ans")};
}

std::string replaced(std::string text, const std::vector<std::pair<std::string, std::string>>& by) {
  for (const auto& [from, to] : by) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  }
  return text;
}

// What English changes in a bulletin: the months' names, the closing prompt,
// the credit's tail. The boxes keep their widths with names of three
// letters.
const std::vector<std::pair<std::string, std::string>> kToEnglish = {
    {" M\x84r 94", " Mar 94"},
    {" Mai 94", " May 94"},
    {" Okt 1994", " Oct 1994"},
    {" Dez 94", " Dec 94"},
    {"[ENTER] dr\x81"
     "cken zum weitermachen",
     "Press [ENTER] to continue"},
    {"KX-NEWS version 1.50 - News-Generator", "KX-NEWS version 1.50 - news generator"},
};

TEST(BulletinLanguage, SprachEnInAnyCaseGivesEnglishBulletinsAndNothingElseChanges) {
  const Written german = kx_news("COLOR=ON\r\n");
  ASSERT_EQ(german.status, 0) << german.errors;
  for (const char* line : {"SPRACHE=EN", "sprache=en", "Sprache: En", "SPRACHE en  "}) {
    const Written english = kx_news(std::string("COLOR=ON\r\n") + line + "\r\n");
    ASSERT_EQ(english.status, 0) << line << english.errors;
    EXPECT_EQ(english.asc, replaced(german.asc, kToEnglish)) << line;
    EXPECT_EQ(english.ans, replaced(german.ans, kToEnglish)) << line;
    EXPECT_EQ(english.console, german.console) << "the console follows the locale: " << line;
    EXPECT_EQ(english.errors, kDateFinding) << line;
    for (const std::string& bulletin : {english.asc, english.ans}) {
      for (const char* german_text :
           {"dr\x81"
            "cken",
            "weitermachen", "News-Generator", " Mai ", " M\x84r ", " Okt ", " Dez "})
        EXPECT_EQ(bulletin.find(german_text), std::string::npos) << line << ": " << german_text;
    }
  }
  // The date the rules cannot read names its February as the others do.
  EXPECT_NE(german.asc.find("29 Feb 60"), std::string::npos);
}

TEST(BulletinLanguage, GermanIsTheSameWithTheKeyAndWithoutIt) {
  const Written without = kx_news("");
  for (const char* line : {"SPRACHE=DE", "SPRACHE=de", "SPRACHE=de_AT", "SPRACHE="}) {
    const Written german = kx_news(std::string(line) + "\r\n");
    ASSERT_EQ(german.status, 0) << line;
    EXPECT_EQ(german.asc, without.asc) << line;
    EXPECT_EQ(german.ans, without.ans) << line;
    EXPECT_EQ(german.errors, kDateFinding) << line;
  }
}

TEST(BulletinLanguage, ALanguageWithoutTextsIsGermanAndTold) {
  const Written without = kx_news("");
  for (const char* value : {"FR", "Englisch", "../en"}) {
    const Written run = kx_news(std::string("COLOR=ON\r\nSPRACHE=") + value + "\r\n");
    ASSERT_EQ(run.status, 0) << value;
    EXPECT_EQ(run.asc, without.asc) << value;
    EXPECT_EQ(run.errors, std::string("KX-News.CFG:2: SPRACHE: \"") + value +
                              "\" names no language that kx-news has texts for, so the "
                              "bulletins are German: write EN or DE, or add the language (see "
                              "the README)\n" +
                              std::string(kDateFinding));
  }
}

TEST(BulletinLanguage, TheWebFilesNameTheirLanguage) {
  ScratchFolder folder;
  folder.write("KX-News.CFG", "SPRACHE=EN\r\nHTMLFILENAME=news.html\r\nATOMFILENAME=news.xml\r\n");
  folder.write("news.txt", std::string(kNews));
  kx::testing::ScopedCurrentFolder inside(folder.path());
  ChildOptions options;
  options.output_file = "console.txt";
  ASSERT_EQ(kx::testing::run_to_end({KX_NEWS_BINARY}, "", options).status, 0);
  const std::string page = folder.read("news.html");
  EXPECT_NE(page.find("<html lang=\"en\">"), std::string::npos) << page.substr(0, 200);
  EXPECT_NE(page.find("12 May 94"), std::string::npos);
  EXPECT_NE(page.find("news generator"), std::string::npos);
  EXPECT_NE(folder.read("news.xml").find("xml:lang=\"en\""), std::string::npos);
}

// The console follows the locale: English where LANGUAGE (or LC_MESSAGES)
// asks for it in a locale that is not C, German otherwise; the bulletins
// stay as KX-News.CFG says.
TEST(ConsoleLanguage, TheLocaleChoosesTheConsolesLanguage) {
  const Written german = kx_news("");
  EXPECT_EQ(german.console,
            "KX-NEWS version 1.50\n"
            "Keine Konfigurationdatei gefunden.\n"
            "Es wird eine Standartconfiguration benutzt\n"
            "\n\n"
            "Schreibe ASCIIFile Zeile :        5\n"
            "Schreibe  ANSIFile Zeile :        5\n"
            "\n"
            "Ansi Datei erstellt und gechlossen\n"
            "Ascii Datei erstellt und gechlossen\n"
            "Text Datei gechlossen\n"
            "Programmende\n");

  // LANG=C and a language without a catalogue give today's texts whatever
  // LANGUAGE says.
  for (const char* all : {"C", "POSIX"}) {
    EXPECT_EQ(kx_news("", {{"LC_ALL", all}, {"LANGUAGE", "en"}}).console, german.console) << all;
  }
  EXPECT_EQ(kx_news("", {{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "xx"}}).console, german.console);

  const Written english = kx_news("", {{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "en"}});
  ASSERT_EQ(english.status, 0) << english.errors;
  EXPECT_EQ(english.asc, german.asc) << "the bulletins' language is KX-News.CFG's";
  EXPECT_EQ(english.console,
            "KX-NEWS version 1.50\n"
            "No configuration file found.\n"
            "Using the default configuration\n"
            "\n\n"
            "Writing ASCII file line :        5\n"
            "Writing  ANSI file line :        5\n"
            "\n"
            "ANSI file written and closed\n"
            "ASCII file written and closed\n"
            "Text file closed\n"
            "End of program\n");

  // A run that stops says so in the sysop's language.
  ScratchFolder empty;
  kx::testing::ScopedCurrentFolder inside(empty.path());
  ChildOptions options;
  options.environment = {{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "en"}};
  const kx::testing::Finished stopped = kx::testing::run_to_end({KX_NEWS_BINARY}, "", options);
  EXPECT_EQ(stopped.status, 31);
  EXPECT_NE(stopped.output.find("News.txt not found. Program stopped.\nErrorlevel 31\n"),
            std::string::npos)
      << stopped.output;
}

// The findings and the usage text are the sysop's as well: German where
// the locale asks for it, as they have always been with LANG=C; both fit
// the terminal.
TEST(ConsoleLanguage, TheFindingsAndTheUsageFollowTheLocale) {
  const std::map<std::string, std::string> german = {{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "de"}};
  for (const auto& environment : {german, {{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "de:en"}}}) {
    const Written run = kx_news("", environment);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors,
              "news.txt:17: die Datumszeile enth\xC3\xA4lt kein \"/\", \".\" oder Leerzeichen, der "
              "Titelrahmen zeigt also das Datum 29 Feb 60: etwa als 12.11.94 schreiben\n");
  }
  EXPECT_EQ(kx_news("", {{"LANGUAGE", "de"}}).errors, kDateFinding);

  auto help = [](const std::map<std::string, std::string>& environment) {
    ChildOptions options;
    options.environment = environment;
    const kx::testing::Finished run =
        kx::testing::run_to_end({KX_NEWS_BINARY, "--help"}, "", options);
    EXPECT_EQ(run.status, 0);
    kx::testing::expect_usage_laid_out(run.output);
    return run.output;
  };
  EXPECT_NE(help({}).find("  --check      tells the same and writes nothing: exit status 0 when "
                          "there is\n               nothing to tell, 1 when there is\n"),
            std::string::npos);
  EXPECT_NE(help(german).find("  --check      meldet dasselbe und schreibt nichts: Exit-Status 0, "
                              "wenn es\n               nichts zu melden gibt, 1, wenn doch\n"),
            std::string::npos);
}

}  // namespace
}  // namespace kx::news
