/*
 * Runs run_plugin against an in-memory host and compares the host calls it records, in order, with
 * the expected ones. PluginRun covers how the arguments or the settings file choose the bulletin,
 * which variant is found and how a run ends when there is none. Where the news screen follows, its
 * expected calls come from running show_news_screen on a second host, so these tests pin the
 * verdict and settings handed to it and not its drawing. PluginLanguage adds a small catalogue on
 * disk and checks in which language the caller's texts appear.
 */
#include "plugin/plugin_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/testing/mo_file.h"
#include "plugin/news_screen.h"
#include "plugin/testing/recording_host.h"
#include "testing/files.h"

namespace kx::nd {
namespace {

using testing::Call;
using testing::find_record;
using testing::RecordingHost;
namespace call = testing::call;

// The folder ends in a backslash because the file name is appended to it directly. The recording
// host finds files by exact text, so keys and expected paths must agree to the letter.
constexpr std::string_view kTextDir = "C:\\PB\\TXT\\";
constexpr std::string_view kIni = "C:\\PB\\kx-ndh.ini";

// DOS words of 22.11.1994 18:30:44 and of a day later.
constexpr std::uint16_t kTime = 0x93D6;
// A DOS date word holds the years since 1980 in its top 7 bits, then 4 bits of month and 5 of day:
// 0x1D76 gives 14, 11 and 22. Adding one moves only the day.
constexpr std::uint16_t kDate = 0x1D76;
constexpr std::uint16_t kNextDate = 0x1D77;

// The literal is split because a hex escape takes every hex digit that follows: in one piece, the
// D of "Die" would become part of the escape.
constexpr std::string_view kNotFound =
    "\x0C"
    "Die Datei konnte nicht gefunden werden.\n\r";
// The line ends in front and the tab behind are not part of the catalogue text, so kXxInform below
// carries the same ones around its translation.
constexpr std::string_view kInformSysop = "\n\rBitte den Sysop informieren. %s\t";
// The log texts are compared byte for byte, so their spelling here has to follow the plug-in's.
constexpr std::string_view kNoArguments = "Call KX-ND without any paramater. Program abortet.";
constexpr std::string_view kUnableToFind = "KX-ND : Unable to find file %s.a??. Program abortet.";

// Starts each test with folders and a caller's record but no bulletin and no settings file, so a
// test that adds no file takes a failure path.
class PluginRun : public ::testing::Test {
 protected:
  PluginRun() {
    host.set_textfile_dir(kTextDir);
    host.set_system_dir("C:\\PB\\");
    host.set_user_name("Erika Mustermann");
    host.set_call_count(12);
    // One minute after the bulletin of kTime/kDate.
    host.set_last_login({22, 11, 94}, {18, 31, 44});
  }

  // The time of day is fixed at kTime, so the date alone decides the verdict: with kDate the stamp
  // is a minute before the last login (1), with kNextDate it is after it (-1).
  void put_bulletin(std::string_view file, std::uint16_t date) {
    host.files[std::string(kTextDir) + std::string(file)] = find_record(kTime, date);
  }

  // Passes no catalogue folders, so the texts expected in these tests are the German ones.
  void run(std::vector<std::string_view> arguments) { run_plugin(host, arguments); }

  // What the news screen makes of this verdict and these settings.
  std::vector<Call> screen(std::int16_t verdict, std::string_view mode, std::string_view base) {
    // A separate host keeps these calls out of the list under test. It gets only the caller's
    // record and the answer; a news screen that came to depend on files or the configuration would
    // need those copied too.
    RecordingHost other;
    other.user_bytes = host.user_bytes;
    other.answer = host.answer;
    show_news_screen(other, verdict, mode, base);
    return other.calls();
  }

  // Takes first by value, so the caller's list stays as it was while rest is appended to the copy.
  std::vector<Call> after(std::vector<Call> first, const std::vector<Call>& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
  }

  RecordingHost host;
};

TEST_F(PluginRun, AsciiVariantFoundFirst) {
  put_bulletin("News.asc", kDate);
  run({"KX-ND", "News", "ASK"});
  EXPECT_EQ(host.calls(),
            after({call::find_first("C:\\PB\\TXT\\News.asc")}, screen(1, "ASK", "News")));
}

// The two stamps lie on either side of the last login, so verdict 1 proves that the .asc date was
// used; the .ans date would give -1. The single search shows that .ans is not even looked for.
TEST_F(PluginRun, AsciiStampCountsEvenWhenAnsiIsNewer) {
  put_bulletin("News.asc", kDate);
  put_bulletin("News.ans", kNextDate);
  run({"KX-ND", "News", "ASK"});
  EXPECT_EQ(host.calls(),
            after({call::find_first("C:\\PB\\TXT\\News.asc")}, screen(1, "ASK", "News")));
}

TEST_F(PluginRun, AnsiVariantAloneIsFoundAndDated) {
  put_bulletin("News.ans", kNextDate);
  run({"KX-ND", "News", "ASK"});
  EXPECT_EQ(host.calls(), after({call::find_first("C:\\PB\\TXT\\News.asc"),
                                 call::find_first("C:\\PB\\TXT\\News.ans")},
                                screen(-1, "ASK", "News")));
}

// The caller is shown the last path tried, with its folder and .ans, while the log gets the bare
// base name.
TEST_F(PluginRun, MissingBulletinShowsFailureAndLogsBaseName) {
  run({"KX-ND", "News"});
  EXPECT_EQ(host.calls(), (std::vector<Call>{
                              call::find_first("C:\\PB\\TXT\\News.asc"),
                              call::find_first("C:\\PB\\TXT\\News.ans"),
                              call::print(kNotFound),
                              call::print(kInformSysop, "C:\\PB\\TXT\\News.ans"),
                              call::log(kUnableToFind, "News"),
                              call::exit(),
                          }));
}

TEST_F(PluginRun, OneArgumentLeavesTheQuestionModeEmpty) {
  put_bulletin("News.asc", kDate);
  run({"KX-ND", "News"});
  EXPECT_EQ(host.calls(),
            after({call::find_first("C:\\PB\\TXT\\News.asc")}, screen(1, "", "News")));
}

TEST_F(PluginRun, ArgumentsAfterTheThirdAreIgnored) {
  put_bulletin("News.asc", kDate);
  run({"KX-ND", "News", "no", "ASK", "More"});
  EXPECT_EQ(host.calls(),
            after({call::find_first("C:\\PB\\TXT\\News.asc")}, screen(1, "no", "News")));
}

// The settings file exists and names another bulletin, so a run that consulted it would show up
// either as a search for kIni or as a key read.
TEST_F(PluginRun, ArgumentsWinOverAnExistingSettingsFile) {
  host.files[std::string(kIni)] = {};
  host.ini_values[{std::string(kIni), "DisplayFile"}] = "Other";
  put_bulletin("News.asc", kDate);
  run({"KX-ND", "News"});
  for (const Call& c : host.calls()) {
    EXPECT_NE(c.text, kIni);
    EXPECT_NE(c.operation, "read_ini_value");
  }
}

TEST_F(PluginRun, NoArgumentsAndNoSettingsFile) {
  // An argument list without even its unused first entry counts the same.
  for (const auto& arguments :
       {std::vector<std::string_view>{"KX-ND"}, std::vector<std::string_view>{}}) {
    // Each argument list needs its own host, as recorded calls pile up. No text folder is set
    // because the run ends before it searches for a bulletin.
    RecordingHost fresh;
    fresh.set_system_dir("C:\\PB\\");
    run_plugin(fresh, arguments);
    EXPECT_EQ(fresh.calls(), (std::vector<Call>{
                                 call::find_first(kIni),
                                 call::print("Inifile nicht gefunden: %s\t", kIni),
                                 call::log(kNoArguments),
                                 call::exit(),
                             }));
  }
}

// The settings are read before the bulletin is searched, and "Ask" reaches the news screen in the
// case the file gives it.
TEST_F(PluginRun, NoArgumentsTakesTheSettingsFile) {
  host.files[std::string(kIni)] = {};
  host.ini_values[{std::string(kIni), "DisplayFile"}] = "Neues";
  host.ini_values[{std::string(kIni), "Fragen"}] = "Ask";
  host.files["C:\\PB\\TXT\\Neues.asc"] = find_record(kTime, kDate);
  run({"KX-ND"});
  EXPECT_EQ(host.calls(), after({call::find_first(kIni), call::read_ini(kIni, "DisplayFile"),
                                 call::read_ini(kIni, "Fragen"), call::read_ini(kIni, "Sprache"),
                                 call::find_first("C:\\PB\\TXT\\Neues.asc")},
                                screen(1, "Ask", "Neues")));
}

// An empty base name is not caught early: both searches still run on the folder and extension
// alone, and the run ends like that of a missing bulletin.
TEST_F(PluginRun, SettingsFileWithoutDisplayFileSearchesBareExtensions) {
  host.files[std::string(kIni)] = {};
  run({"KX-ND"});
  EXPECT_EQ(host.calls(), (std::vector<Call>{
                              call::find_first(kIni),
                              call::read_ini(kIni, "DisplayFile"),
                              call::read_ini(kIni, "Fragen"),
                              call::read_ini(kIni, "Sprache"),
                              call::find_first("C:\\PB\\TXT\\.asc"),
                              call::find_first("C:\\PB\\TXT\\.ans"),
                              call::print(kNotFound),
                              call::print(kInformSysop, "C:\\PB\\TXT\\.ans"),
                              call::log(kUnableToFind, ""),
                              call::exit(),
                          }));
}

// The base name keeps 12 characters and the question mode 3. The bulletin is stored under the cut
// name, so it is found only if the cut happens before the search.
TEST_F(PluginRun, OverlongArgumentsAreCutToTheirFields) {
  put_bulletin("BulletinBoar.asc", kDate);
  run({"KX-ND", "BulletinBoardNews", "ASKME"});
  EXPECT_EQ(host.calls(), after({call::find_first("C:\\PB\\TXT\\BulletinBoar.asc")},
                                screen(1, "ASK", "BulletinBoar")));
}

// The name has 6 characters and so is not cut. It must stay in the value argument: inside the
// format, the host would read its percent signs as fields.
TEST_F(PluginRun, PercentInBaseNameTravelsOnlyAsAValue) {
  run({"KX-ND", "%s%n%x"});
  const auto& calls = host.calls();
  // Stops the test here on a wrong count, since the indexes below would otherwise reach past the
  // end.
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[3], call::print(kInformSysop, "C:\\PB\\TXT\\%s%n%x.ans"));
  EXPECT_EQ(calls[4], call::log(kUnableToFind, "%s%n%x"));
}

TEST_F(PluginRun, LongTextFolderMakesAWholePath) {
  // 80 characters with no NUL in the field, then a 12-character base name.
  const std::string dir = "D:\\" + std::string(76, 'T') + "\\";
  // The longest path comes to 80 + 12 + 4 = 96 characters, and neither search nor message may
  // shorten it.
  host.set_textfile_dir(dir);
  run({"KX-ND", "LongBaseName"});
  EXPECT_EQ(host.calls()[0], call::find_first(dir + "LongBaseName.asc"));
  EXPECT_EQ(host.calls()[3], call::print(kInformSysop, dir + "LongBaseName.ans"));
}

// The plug-in's catalogues: "xx" says the missing-file lines in its own words.
class PluginLanguage : public PluginRun {
 protected:
  // The catalogue lies where gettext expects it, in a folder named after the language with
  // LC_MESSAGES below. Its keys are the bare German texts, without the control characters the
  // plug-in puts around them.
  PluginLanguage() {
    const auto messages = installed.path() / "xx" / "LC_MESSAGES";
    std::filesystem::create_directories(messages);
    kx::testing::write_file(messages / "kx-news.mo",
                            language::testing::mo_file({
                                {"Die Datei konnte nicht gefunden werden.", "Xx file xx."},
                                {"Bitte den Sysop informieren. %s", "Xx sysop %s"},
                                {"Inifile nicht gefunden: %s", "Xx ini %s"},
                            }));
  }
  // Hides the base fixture's run, so tests of this class hand over the catalogue folder without
  // saying so.
  void run(std::vector<std::string_view> arguments) {
    run_plugin(host, arguments, {installed.path().string()});
  }
  // What the caller is shown when the bulletin is missing.
  std::vector<Call> missing(std::string_view not_found, std::string_view inform) {
    return {call::print(not_found), call::print(inform, "C:\\PB\\TXT\\News.ans")};
  }
  std::vector<Call> prints() const {
    std::vector<Call> shown;
    for (const Call& c : host.calls()) {
      if (c.operation == "print") shown.push_back(c);
    }
    return shown;
  }
  std::vector<Call> logs() const {
    std::vector<Call> logged;
    for (const Call& c : host.calls()) {
      if (c.operation == "log") logged.push_back(c);
    }
    return logged;
  }

  kx::testing::ScratchFolder installed;
};

constexpr std::string_view kXxNotFound = "\x0CXx file xx.\n\r";
constexpr std::string_view kXxInform = "\n\rXx sysop %s\t";

// The log line is expected in its usual wording although the caller reads "xx": only the caller's
// texts are translated.
TEST_F(PluginLanguage, TheHostsWordOnTheCallersLanguageComesFirst) {
  host.set_user_language("xx");
  run({"KX-ND", "News"});
  EXPECT_EQ(prints(), missing(kXxNotFound, kXxInform));
  EXPECT_EQ(logs(), (std::vector<Call>{call::log(kUnableToFind, "News")}));
}

TEST_F(PluginLanguage, TheSettingsFileNamesItWhereTheHostDoesNot) {
  struct Case {
    const char* host_names;
    const char* file_names;
    bool own_words;
  };
  // The upper-case "XX" must reach the catalogue stored under "xx". An empty name and "de" both
  // give the built-in German.
  const Case cases[] = {
      {"", "XX", true},
      {"", "xx", true},
      {"", "", false},
      {"", "de", false},
      // The host's word wins over the file's.
      {"de", "xx", false},
  };
  for (const Case& c : cases) {
    // Assigning a new host drops the calls, files and settings of the case before, but also what
    // the fixture's constructor set, so the folders are set again.
    host = RecordingHost();
    host.set_textfile_dir(kTextDir);
    host.set_system_dir("C:\\PB\\");
    host.set_user_language(c.host_names);
    host.files[std::string(kIni)] = {};
    host.ini_values[{std::string(kIni), "DisplayFile"}] = "News";
    host.ini_values[{std::string(kIni), "Sprache"}] = c.file_names;
    run({"KX-ND"});
    EXPECT_EQ(prints(),
              c.own_words ? missing(kXxNotFound, kXxInform) : missing(kNotFound, kInformSysop))
        << c.host_names << "/" << c.file_names;
    // A second line would be the one about a language without texts, which neither German nor an
    // unnamed language may cause.
    EXPECT_EQ(logs().size(), 1u) << "only the missing bulletin";
  }
}

// With the file missing, its "Sprache" key cannot help, so the language has to be known from the
// caller's record before the file is searched.
TEST_F(PluginLanguage, TheMissingSettingsFileIsToldInTheHostsLanguage) {
  host.set_user_language("xx");
  run({"KX-ND"});
  EXPECT_EQ(prints(), (std::vector<Call>{call::print("Xx ini %s\t", "C:\\PB\\kx-ndh.ini")}));
}

TEST_F(PluginLanguage, ALanguageWithoutTextsIsGermanWithOneLineInTheLog) {
  struct Case {
    const char* named;
    const char* logged;
  };
  // A name that looks like a path is logged as it is, while the escape byte in the last one comes
  // out as a question mark.
  const Case cases[] = {
      {"fr", "no texts for language fr; German is shown"},
      {"../etc", "no texts for language ../etc; German is shown"},
      {"fr\x1B[2J", "no texts for language fr?[2J; German is shown"},
  };
  for (const Case& c : cases) {
    host = RecordingHost();
    host.set_textfile_dir(kTextDir);
    host.set_user_language(c.named);
    run({"KX-ND", "News"});
    EXPECT_EQ(prints(), missing(kNotFound, kInformSysop)) << c.named;
    // The language is settled first, so its line stands before the one about the bulletin.
    EXPECT_EQ(logs(), (std::vector<Call>{call::log("KX-ND : %s", c.logged),
                                         call::log(kUnableToFind, "News")}))
        << c.named;
  }
}

}  // namespace
}  // namespace kx::nd
