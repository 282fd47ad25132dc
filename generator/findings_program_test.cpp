// kx-news as a sysop meets its findings: each mistake of the table, made in
// a folder of its own, is told on standard error after the run, with the
// bulletins and the console that the same files give without any check;
// kx-news --check tells the same and leaves the folder as it was. Clean
// files, the shipped examples first, give no word.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "generator/generator_run.h"
#include "generator/testing/memory_file_system.h"
#include "testing/child_process.h"
#include "testing/files.h"

namespace kx::news {
namespace {

namespace fs = std::filesystem;

struct Case {
  const char* what;
  std::string configuration;  // none when empty
  std::string news;
  std::string told;
};

std::string repeated(char c, std::size_t n) { return std::string(n, c); }

const std::vector<Case>& mistakes() {
  static const std::vector<Case> cases = {
      {"typo'd keys", "ZEICHENSAZT=UTF-8\nDATUMSFARBE=HROT\n",
       "12.11.94\nGr\xC3\xBC\xC3\x9F"
       "e\nText\n",
       "KX-News.CFG:1: ZEICHENSAZT: meant ZEICHENSATZ? No such key, so the line sets nothing\n"
       "KX-News.CFG:2: DATUMSFARBE: meant DATUMFARBE? No such key, so the line sets nothing\n"
       "news.txt:2: UTF-8 text (as Linux editors write it) read as CP437: callers get two wrong "
       "signs for each umlaut; put ZEICHENSATZ=UTF-8 into KX-News.CFG\n"},
      {"a typo'd colour word", "TOPICFARBE=HGRUN\n", "1.1.95\nFrohes neues Jahr\nText\n",
       "KX-News.CFG:1: TOPICFARBE: \"HGRUN\" is no colour word, so News.Ans shows it as text: "
       "meant HGRUEN?\n"},
      {"an empty title colour, which every header box is too wide with", "TOPICFARBE=\n",
       "1.1.95\nT\nText\n/***/\n2.1.95\nU\nText\n",
       "news.txt:2: every header box takes 82 columns in News.Ans at the least, whatever its "
       "title, "
       "since the colours of KX-News.CFG shape its rule: give TOPICFARBE a colour word\n"},
      {"a value with blanks", "TEXTFARBE = WEISS\n", "1.1.95\nT\nText\n",
       "KX-News.CFG:1: TEXTFARBE: \"= WEISS\" is no colour word, so News.Ans shows it as text: "
       "write TEXTFARBE=WEISS (the value is all behind the one separator, blanks included)\n"},
      {"COLOR, a character set and a key behind blanks",
       "COLOR=JA\nZEICHENSATZ=LATIN1\n  UMLAUTE=HGELB\n", "1.1.95\nT\nText\n",
       "KX-News.CFG:1: COLOR: \"JA\" leaves class colouring off: only ON switches it on\n"
       "KX-News.CFG:2: ZEICHENSATZ: \"LATIN1\" is no character set kx-news reads, so news.txt is "
       "read as CP437: write UTF-8 or CP437\n"
       "KX-News.CFG:3: UMLAUTE stands behind blanks, so the line sets nothing: a key begins in "
       "column 1\n"},
      {"a byte-order mark in front of the first key, and one that is fine",
       "\xEF\xBB\xBFTOPICFARBE=HROT\nCOLOR=ON\n", "1.1.95\nT\nText\n",
       "KX-News.CFG:1: TOPICFARBE stands behind a byte-order mark (which some editors put at the "
       "start of a file), so the line sets nothing: save KX-News.CFG without it\n"},
      {"a byte-order mark in front of a typo'd key", "\xEF\xBB\xBFTOPICFARBX=HROT\n",
       "1.1.95\nT\nText\n",
       "KX-News.CFG:1: TOPICFARBX: meant TOPICFARBE? No such key, so the line sets nothing\n"},
      {"UTF-8 news read as CP437", "",
       "12.11.94\nGr\xC3\xBC\xC3\x9F"
       "e aus K\xC3\xB6ln\r\nSch\xC3\xB6nes Wochenende!\r\n",
       "news.txt:2: UTF-8 text (as Linux editors write it) read as CP437, here and in 1 more line: "
       "callers get two wrong signs for each umlaut; put ZEICHENSATZ=UTF-8 into KX-News.CFG\n"},
      {"Latin-1 news read as UTF-8", "ZEICHENSATZ=UTF-8\n",
       "12.11.94\nGr\xFC\xDF"
       "e\nsch\xF6nes Wochenende\n",
       "news.txt:2: byte 0xFC is no UTF-8, here and in 1 more line, though KX-News.CFG says "
       "ZEICHENSATZ=UTF-8: the text looks like Latin-1 or Windows-1252, whose umlauts callers "
       "get as other signs; convert it (iconv -f WINDOWS-1252 -t UTF-8)\n"},
      {"CP437 news read as UTF-8", "ZEICHENSATZ=UTF-8\n",
       "12.11.94\nGr\x81\xE1"
       "e\nText\n",
       "news.txt:2: byte 0x81 is no UTF-8, though KX-News.CFG says ZEICHENSATZ=UTF-8: the text "
       "looks like code page 437 and is shown so; take ZEICHENSATZ=UTF-8 out of KX-News.CFG, or "
       "convert the text (iconv -f CP437 -t UTF-8)\n"},
      {"a title of 44 characters", "", "12.11.94\n" + repeated('T', 44) + "\nText\n",
       "news.txt:2: the title's header box takes 80 columns in News.Ans and 75 in News.Asc, but 79 "
       "fit on the caller's screen: shorten title or date by 1 character (News.Asc fits as it "
       "is)\n"},
      {"a title of 60 characters", "", "12.11.94\n" + repeated('T', 60) + "\nText\n",
       "news.txt:2: the title's header box takes 96 columns in News.Ans and 85 in News.Asc, but 79 "
       "fit on the caller's screen: shorten title or date by 17 characters (6 for News.Asc "
       "alone)\n"},
      {"a body line of 78 characters", "", "12.11.94\nTitel\n" + repeated('x', 78) + "\n",
       "news.txt:3: the line takes 80 columns with its indent of 2, but 79 fit on the caller's "
       "screen: shorten it by 1 character or break it\n"},
      {"a date the rules cannot read", "", "Heute\nTitel\nText\n",
       "news.txt:1: the date line has no \"/\", \".\" or blank, so the header shows the date 29 "
       "Feb 60: write it as 12.11.94, say\n"},
      {"a highlight left open", "", "12.11.94\nTitel\nDie @_Mailbox ist zu.\n",
       "news.txt:3: the highlight marker @_ is not closed in this line, so News.Ans shows the rest "
       "of it highlighted (without COLOR ON the lines after it too): add the closing @_\n"},
      {"a topic without body", "", "12.11.94\nTitel\n/***/\n13.11.94\nZweites\nText\n",
       "news.txt:2: this topic has no text, only its header box: add lines below the title, or "
       "remove the topic\n"},
      {"two separators in a row", "", "12.11.94\nTitel\nText\n/***/\n/***/\n13.11.94\nZweites\n",
       "news.txt:5: a second /***/ where a date line belongs begins a topic whose date is /***/: "
       "remove one of them\n"},
  };
  return cases;
}

const std::vector<Case>& clean_files() {
  static const std::vector<Case> cases = {
      {"the shipped examples", kx::testing::read_file(fs::path(KX_EXAMPLES_DIR) / "KX-News.CFG"),
       kx::testing::read_file(fs::path(KX_EXAMPLES_DIR) / "news.txt"), ""},
      {"without configuration", "",
       "12.05.94\r\nErstes\r\na\r\nb\r\n/***/\r\n13.05.94\r\nZweites\r\nc\r\n", ""},
      {"news in CP437, every key set",
       "GROSSBUCHSTABEN=HWEISS\r\nkleinbuchstaben gelb\r\n"
       "ZAHLEN:HGRUEN\r\nSONSTIGE=\x1B[35m\r\nUMLAUTE=HGELB\r\nTEXTFARBE=\r\nHILIGHT=HROT\r\n"
       "TOPICFARBE=HCYAN\r\nDATUMFARBE=HCYAN\r\nCOLOR=ON\r\nZEICHENSATZ=CP437\r\n"
       "TOPFILENAME=x\r\n; Farben\r\nFarben fuer die News\r\n",
       "31.12.1994 18:00\r\nGr\x81\xE1"
       "e aus K\x94ln: " +
           repeated('x', 15) + "\r\n\r\n@_Hinweis@_: " + repeated('y', 65) +
           "\r\n\xDA\xC4\xC4\xBF\r\n/***/ \r\n"
           "/***/\r\n1/3/1994\r\nZweites\r\n\x1B[1;31m" +
           repeated('z', 77) + "\r\n",
       ""},
  };
  return cases;
}

// What a folder holds but the console's file: each file's name, size, time
// and bytes.
std::string snapshot(const fs::path& folder) {
  std::string text;
  for (const std::string& name : kx::testing::file_names_in(folder)) {
    if (name == "console.txt") continue;
    const fs::path path = folder / name;
    text += name + " " + std::to_string(fs::file_size(path)) + " " +
            std::to_string(fs::last_write_time(path).time_since_epoch().count()) + " " +
            kx::testing::read_file(path) + "\n";
  }
  return text;
}

struct Outcome {
  int status;
  std::string errors;
};

Outcome kx_news(const kx::testing::ScratchFolder& folder, std::vector<std::string> arguments = {}) {
  kx::testing::ScopedCurrentFolder inside(folder.path());
  kx::testing::ChildOptions options;
  options.output_file = "console.txt";
  arguments.insert(arguments.begin(), KX_NEWS_BINARY);
  const kx::testing::Finished run = kx::testing::run_to_end(arguments, "", options);
  return {run.status.value_or(-1), run.errors};
}

void put(const kx::testing::ScratchFolder& folder, const Case& c) {
  if (!c.configuration.empty()) folder.write("KX-News.CFG", c.configuration);
  folder.write("news.txt", c.news);
}

void expect_told_by_both(const Case& c) {
  // The run: the words, and what the same files give without a check.
  kx::testing::ScratchFolder folder;
  put(folder, c);
  const Outcome run = kx_news(folder);
  EXPECT_EQ(run.status, 0) << c.what;
  EXPECT_EQ(run.errors, c.told) << c.what;
  testing::MemoryFileSystem files;
  if (!c.configuration.empty()) files.add_file("KX-News.CFG", c.configuration);
  files.add_file("news.txt", c.news);
  Console console;
  ASSERT_EQ(run_generator(files, console), 0) << c.what;
  EXPECT_TRUE(folder.read("News.Asc") == files.contents("News.Asc")) << c.what;
  EXPECT_TRUE(folder.read("News.Ans") == files.contents("News.Ans")) << c.what;
  EXPECT_EQ(folder.read("console.txt"), console.text()) << c.what;

  // The check, with old bulletins there and without: the same words, and
  // nothing of the folder changed but the console's file.
  for (bool old_bulletins : {false, true}) {
    kx::testing::ScratchFolder checked;
    put(checked, c);
    if (old_bulletins) {
      checked.write("News.Asc", "old asc");
      checked.write("News.Ans", "old ans");
    }
    const std::string before = snapshot(checked.path());
    const Outcome check = kx_news(checked, {"--check"});
    EXPECT_EQ(check.status, c.told.empty() ? 0 : 1) << c.what;
    EXPECT_EQ(check.errors, c.told) << c.what;
    EXPECT_EQ(checked.read("console.txt"), "") << c.what;
    EXPECT_EQ(snapshot(checked.path()), before) << c.what;
  }
}

TEST(FindingsOfTheProgram, EachMistakeIsToldByItsLineAfterARunAndByACheck) {
  for (const Case& c : mistakes()) expect_told_by_both(c);
}

TEST(FindingsOfTheProgram, CleanFilesGiveNoWord) {
  for (const Case& c : clean_files()) expect_told_by_both(c);
}

TEST(FindingsOfTheProgram, ACheckStopsWhereARunStopsAndWritesNothing) {
  kx::testing::ScratchFolder folder;
  folder.write("KX-News.CFG", "FARBE=ROT\n");
  folder.write("News.Asc", "old asc");
  const std::string before = snapshot(folder.path());
  const Outcome check = kx_news(folder, {"--check"});
  EXPECT_EQ(check.status, kExitNoNewsSource);
  EXPECT_EQ(check.errors,
            "KX-News.CFG:1: FARBE: no such key, so the line sets nothing (kx-news(1) lists the "
            "keys)\n"
            "kx-news: News.txt nicht gefunden. Programm wird angehalten.\n"
            "kx-news: Errorlevel 31\n");
  EXPECT_EQ(snapshot(folder.path()), before);
}

}  // namespace
}  // namespace kx::news
