/*
 * Runs the whole generator over files held in memory and checks the web page, the Atom feed and
 * the feed's remembered state that come out. Board is the fixture: it holds the configuration, the
 * news source and a clock that a test sets by hand, and its files outlast a run, so a second run
 * meets the state the first one left. Entries are read back from the feed by regular expression,
 * which ties the tests to the exact layout of the markup. The last test drives TopicKeys alone,
 * without a run.
 */
#include "generator/web_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "generator/generator_run.h"
#include "generator/testing/memory_file_system.h"

namespace kx::news {
namespace {

using testing::MemoryFileSystem;

// Names both web files but gives neither COLOR nor ZEICHENSATZ, so tests append those. A key given
// again further down wins: the test of the two character sets appends a second BOARDNAME and
// expects that one in the feed's title.
constexpr std::string_view kWebKeys =
    "ATOMFILENAME=news.xml\r\nHTMLFILENAME=news.html\r\n"
    "FEEDURL=https://bbs.example.org/news.xml\r\nBOARDNAME=Die Box\r\n";

// The empty line inside the second body does not end the topic, and the last topic ends with the
// text instead of a separator. "Heute" stands where the others have a date.
const std::string kThreeTopics =
    "12.05.94\r\nErstes\r\na @_b@_\r\n/***/\r\n"
    "13.05.94\r\nZweites\r\nc\r\n\r\nd\r\n/***/\r\n"
    "Heute\r\nDrittes\r\ne\r\n";

// The order of the fields matters, as entries_of() fills them by position.
struct Entry {
  std::string title;
  std::string id;
  std::string updated;
  std::string published;  // empty without
};

// The feed's entries, in their order.
std::vector<Entry> entries_of(const std::string& feed) {
  std::vector<Entry> entries;
  // Matches the elements in exactly this order and with these line breaks, and content must close
  // on the line it opens on. An entry of another shape is skipped without a word, so tests check
  // the number of entries before they index them.
  const std::regex entry(
      "<entry>\n<title>([^<]*)</title>\n<id>([^<]*)</id>\n(?:<published>([^<]*)</published>\n)?"
      "<content[^\n]*\n<updated>([^<]*)</updated>\n</entry>");
  // Published is the third group and updated the fourth, hence the swapped indices when an Entry
  // is filled. The optional group gives an empty string where the element is missing.
  for (auto it = std::sregex_iterator(feed.begin(), feed.end(), entry);
       it != std::sregex_iterator(); ++it)
    entries.push_back({(*it)[1], (*it)[2], (*it)[4], (*it)[3]});
  return entries;
}

// In an entry the title is followed by the id, so a title followed at once by updated can only be
// the feed's own head. If nothing matches, the check is recorded as failed and the result is
// empty.
std::string feed_updated(const std::string& feed) {
  std::smatch found;
  EXPECT_TRUE(std::regex_search(feed, found, std::regex("</title>\n<updated>([^<]*)</updated>")));
  return found[1];
}

struct Board {
  MemoryFileSystem files;
  std::time_t now = 1'000'000'000;  // 2001-09-09T01:46:40Z
  int code = 0;
  std::string screen;

  explicit Board(std::string news, std::string_view config = kWebKeys) {
    files.add_file("KX-News.CFG", std::string(config));
    files.add_file("news.txt", std::move(news));
  }
  // The clock is read through the lambda, so a test moves time by changing now between runs. Each
  // run has a console of its own, so screen holds the text of the last run alone.
  void run() {
    Console console;
    code = run_generator(files, console, [this] { return now; });
    screen = console.text();
  }
  // A missing file and an empty one both give an empty text here; where the difference matters,
  // tests ask files.contents() directly.
  std::string feed() const { return files.contents("news.xml").value_or(""); }
  std::string page() const { return files.contents("news.html").value_or(""); }
};

TEST(WebFiles, IdsStayAcrossRunsAndAnEditMovesOnlyItsTopicsTime) {
  Board board(kThreeTopics);
  board.run();
  ASSERT_EQ(board.code, 0) << board.screen;
  const std::vector<Entry> first = entries_of(board.feed());
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].title, "Erstes");
  EXPECT_EQ(first[0].updated, "2001-09-09T01:46:40Z");
  EXPECT_EQ(feed_updated(board.feed()), "2001-09-09T01:46:40Z");
  EXPECT_NE(first[0].id, first[1].id);
  EXPECT_NE(first[1].id, first[2].id);
  EXPECT_TRUE(first[0].id.starts_with("urn:uuid:")) << first[0].id;

  // Nothing changed: the same feed, byte for byte.
  const std::string before = board.feed();
  // An hour on, with the same source: if the run's time reached an unchanged topic or the feed's
  // head, the comparison of the whole text below would fail.
  board.now += 3600;
  board.run();
  EXPECT_EQ(board.feed(), before);

  // The second topic's body is edited: its time alone moves, and the feed's.
  board.now += 3600;
  // Date and title stay, the body changes. Two steps of 3600 seconds after 01:46:40 make 03:46:40,
  // the time expected for this topic.
  board.files.add_file("news.txt",
                       "12.05.94\r\nErstes\r\na @_b@_\r\n/***/\r\n"
                       "13.05.94\r\nZweites\r\nc, anders\r\n/***/\r\n"
                       "Heute\r\nDrittes\r\ne\r\n");
  board.run();
  const std::vector<Entry> edited = entries_of(board.feed());
  ASSERT_EQ(edited.size(), 3u);
  // The ids hold although a body changed: a reader must see the edited topic as the same entry,
  // not as a new one.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(edited[i].id, first[i].id) << i;
  EXPECT_EQ(edited[0].updated, first[0].updated);
  EXPECT_EQ(edited[1].updated, "2001-09-09T03:46:40Z");
  EXPECT_EQ(edited[2].updated, first[2].updated);
  EXPECT_EQ(feed_updated(board.feed()), "2001-09-09T03:46:40Z");

  // A new topic on top: one new entry, the others as they were.
  board.now += 3600;
  // The old text is read back and put behind the new topic, so each earlier topic moves down one
  // place. An id taken from the position in the source would fail here.
  board.files.add_file("news.txt",
                       "14.05.94\r\nViertes\r\nf\r\n/***/\r\n" + *board.files.contents("news.txt"));
  board.run();
  const std::vector<Entry> added = entries_of(board.feed());
  ASSERT_EQ(added.size(), 4u);
  EXPECT_EQ(added[0].title, "Viertes");
  EXPECT_EQ(added[0].updated, "2001-09-09T04:46:40Z");
  // Old entry i now stands at i + 1, with its id and its time unchanged.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NE(added[0].id, edited[i].id);
    EXPECT_EQ(added[i + 1].id, edited[i].id);
    EXPECT_EQ(added[i + 1].updated, edited[i].updated);
  }
}

TEST(WebFiles, TopicsOfOneTitleOrOneDateAndTitleHaveTheirOwnIds) {
  // The first two topics share a title but not a date. The last three share both, and the last two
  // have the same body as well, so nothing but the count of earlier equal topics can tell them
  // apart.
  Board board(
      "1.1.94\r\nGleich\r\na\r\n/***/\r\n2.1.94\r\nGleich\r\nb\r\n/***/\r\n"
      "2.1.94\r\nGleich\r\nc\r\n/***/\r\n2.1.94\r\nGleich\r\nc\r\n");
  board.run();
  const std::vector<Entry> entries = entries_of(board.feed());
  ASSERT_EQ(entries.size(), 4u);
  std::map<std::string, int> ids;
  for (const Entry& entry : entries) ++ids[entry.id];
  // Four entries give four map keys only if no id occurs twice.
  EXPECT_EQ(ids.size(), 4u);
}

TEST(WebFiles, PublishedComesFromTheDateLineWhereTheRulesReadIt) {
  // The day comes first: 12.11.94 must give 1994-11-12, and the other order would give 1994-12-11.
  // The second date carries a time of day, which must come through as 18:00.
  Board board(
      "12.11.94\r\nA\r\nx\r\n/***/\r\n31.12.1994 18:00\r\nB\r\nx\r\n/***/\r\n"
      "Heute\r\nC\r\nx\r\n/***/\r\n03.13.94\r\nD\r\nx\r\n");
  board.run();
  const std::vector<Entry> entries = entries_of(board.feed());
  ASSERT_EQ(entries.size(), 4u);
  // The offset is the machine's: the date and time are as written.
  EXPECT_TRUE(entries[0].published.starts_with("1994-11-12T00:00:00")) << entries[0].published;
  EXPECT_TRUE(entries[1].published.starts_with("1994-12-31T18:00:00")) << entries[1].published;
  // A line that is no date gives no published element at all, rather than a guess or the run's
  // time. The same holds for the next entry, whose month would be 13.
  EXPECT_EQ(entries[2].published, "");
  EXPECT_EQ(entries[3].published, "");
}

TEST(WebFiles, WhatTheSysopWroteIsEscapedAndNoControlByteGetsThrough) {
  const std::string title = "<script>alert(1)</script> & \"Quotes\"";
  // Markup stands in the title, the body and the board's name, since each reaches the files by its
  // own way. FEEDURL is left out here.
  Board board("1.1.94\r\n" + title + "\r\nBell\x07 \x1B[2J<b>fett</b> & @_hier@_\r\n",
              "ATOMFILENAME=news.xml\r\nHTMLFILENAME=news.html\r\n"
              "BOARDNAME=<i>Box</i>\r\nCOLOR=ON\r\n");
  board.run();
  ASSERT_EQ(board.code, 0) << board.screen;
  for (const std::string& file : {board.page(), board.feed()}) {
    EXPECT_EQ(file.find("<script"), std::string::npos);
    EXPECT_EQ(file.find("<b>"), std::string::npos);
    EXPECT_EQ(file.find("<i>"), std::string::npos);
    EXPECT_NE(file.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;Quotes&quot;"),
              std::string::npos);
    // The cast is needed where char is signed: the bytes of UTF-8 letters from 0x80 up would be
    // negative and fail the comparison. Tabs and carriage returns are refused too; the line feed
    // is the one control byte let through.
    for (char c : file) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
  }
  // The bell is the glyph a DOS screen shows for it; the sequence is gone
  // from the feed, and in the page it changes nothing but colours.
  EXPECT_NE(board.feed().find("Bell\xE2\x80\xA2 &lt;b&gt;fett&lt;/b&gt; &amp; <em>hier</em>"),
            std::string::npos)
      << board.feed();
  // Searched without the escape byte, so that dropping this byte alone and leaving the rest of the
  // sequence as text would be noticed.
  EXPECT_EQ(board.feed().find("[2J"), std::string::npos);
  EXPECT_EQ(board.page().find("[2J"), std::string::npos);
  EXPECT_NE(board.page().find("<title>&lt;i&gt;Box&lt;/i&gt; - News</title>"), std::string::npos);
}

TEST(WebFiles, Utf8AndCp437SourcesGiveTheSamePageAndFeed) {
  for (std::string_view colour : {"COLOR=ON\r\n", "COLOR=OFF\r\n"}) {
    // The literals are split where a hex escape is followed by e or b: both are hex digits, and
    // the compiler would take them into the escape. The same goes for the CP437 text below.
    Board utf8(
        "1.1.94\r\nGr\xC3\xBC\xC3\x9F"
        "e \xE2\x94\x80 K\xC3\xB6ln\r\n\xC3\x84rger @_\xC3\xBC"
        "ber@_ \xC3\x96l\r\n",
        std::string(kWebKeys) + "ZEICHENSATZ=UTF-8\r\nBOARDNAME=B\xC3\xB6rse\r\n" +
            std::string(colour));
    Board cp437(
        "1.1.94\r\nGr\x81\xE1"
        "e \xC4 K\x94ln\r\n\x8Erger @_\x81"
        "ber@_ \x99l\r\n",
        std::string(kWebKeys) + "BOARDNAME=B\x94rse\r\n" + std::string(colour));
    utf8.run();
    cp437.run();
    // Equality alone would also hold for two empty files, so the checks after it look for the
    // right letters.
    EXPECT_EQ(utf8.page(), cp437.page());
    EXPECT_EQ(utf8.feed(), cp437.feed());
    EXPECT_NE(utf8.page().find("Grüße ─ Köln"), std::string::npos) << utf8.page();
    EXPECT_NE(utf8.feed().find("<title>Börse - News</title>"), std::string::npos);
  }
}

TEST(WebFiles, PageShowsTheScreenInColourClasses) {
  Board board("12.05.94\r\nNeu\r\nDie @_Box@_ ist\ta\r\n" + std::string(100, 'x') + "\r\n");
  board.run();
  const std::string page = board.page();
  // The frame in bright blue, the title and the date in bright yellow, the
  // highlight in bright red; tabs to the next stop, rows of 80 columns.
  EXPECT_NE(page.find("<span class=f12>      \xE2\x94\x8C"), std::string::npos) << page;
  EXPECT_NE(page.find("<span class=f11>Neu</span>"), std::string::npos);
  EXPECT_NE(page.find("<span class=f11>12 Mai 94</span>"), std::string::npos);
  // Text starts two columns in, so "Die Box ist" ends at column 13 and the tab fills three blanks
  // up to the stop at 16. The marks around Box take no column.
  EXPECT_NE(page.find("Die <span class=f9>Box</span> ist   a\n"), std::string::npos);
  // The first row has two blanks and 78 letters, which makes 80; the other 22 of the 100 go to the
  // next row, which has no indent.
  EXPECT_NE(page.find("\n  " + std::string(78, 'x') + "\n" + std::string(22, 'x') + "\n"),
            std::string::npos);
  EXPECT_NE(page.find("<link rel=\"alternate\" type=\"application/atom+xml\" title=\"Die Box - "
                      "News\" href=\"https://bbs.example.org/news.xml\">"),
            std::string::npos);
  EXPECT_NE(page.find("<!-- kx-news -->\n<pre class=\"kx-news\">"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("[ENTER]"), std::string::npos);

  // Coloured by character class, the screen is put into the colour of the
  // lower-case letters, and only the others are marked.
  Board coloured("12.05.94\r\nNeu\r\nDie Box ist da\r\n", std::string(kWebKeys) + "COLOR=ON\r\n");
  coloured.run();
  EXPECT_NE(coloured.page().find("<pre class=\"kx-news\">\n<span class=f11>"), std::string::npos);
  EXPECT_NE(
      coloured.page().find("<span class=f15>  D</span>ie <span class=f15>B</span>ox ist da\n"),
      std::string::npos)
      << coloured.page();
  EXPECT_NE(coloured.page().find("</span></pre>\n"), std::string::npos);
}

TEST(WebFiles, WithoutTheKeysTheRunIsAsBefore) {
  Board with(kThreeTopics, "COLOR=ON\r\n");
  with.run();
  EXPECT_EQ(with.code, 0);
  // The whole list is compared, so one further open, a state file or a second reading of the
  // source would fail the test. The source is opened once and rewound between the two bulletins.
  EXPECT_EQ(with.files.file_events(),
            (std::vector<std::string>{"open KX-News.CFG", "close KX-News.CFG", "open news.txt",
                                      "create News.Asc", "commit News.Asc", "rewind news.txt",
                                      "create News.Ans", "commit News.Ans", "close News.Ans",
                                      "close News.Asc", "close news.txt"}));
  // With them, the bulletins are the same and the console has two rows more.
  Board web(kThreeTopics, std::string(kWebKeys) + "COLOR=ON\r\n");
  web.run();
  EXPECT_EQ(web.code, 0);
  EXPECT_EQ(web.files.contents("News.Ans"), with.files.contents("News.Ans"));
  EXPECT_EQ(web.files.contents("News.Asc"), with.files.contents("News.Asc"));
  // The new rows stand between the closing of the last bulletin and that of the source, because
  // the web files may still be read from the source at that point.
  EXPECT_NE(web.screen.find("Ascii Datei erstellt und gechlossen\n"
                            "HTML Datei erstellt und geschlossen\n"
                            "Atom Datei erstellt und geschlossen\n"
                            "Text Datei gechlossen\nProgrammende\n"),
            std::string::npos)
      << web.screen;
}

TEST(WebFiles, AFailureIsToldLeavesTheBulletinsAndExits34) {
  // What each case expects shows how the files depend on each other: page and feed fail
  // separately, a state that cannot be read stops both, and one that cannot be put in place holds
  // back the feed but not the page.
  struct Case {
    std::string_view what;
    std::string failing;  // empty: a folder of the page's name
    std::string told;
    bool page_written;
    bool feed_written;  // each file is written whatever became of the other
  } cases[] = {
      {"the page cannot be created", "", "Fehler 021 beim Anlegen der HTML Datei", false, true},
      {"a write of the page", "write news.html", "Fehler 028 beim Schreiben der HTML Datei", false,
       true},
      {"the feed's commit", "commit news.xml", "Fehler 028 beim Schreiben der Atom Datei", true,
       false},
      {"a write of the feed", "write news.xml", "Fehler 028 beim Schreiben der Atom Datei", true,
       false},
      {"a read of the last run's state", "read KX-Feed.DAT", "Fehler 028 beim Lesen der Feed-Daten",
       false, false},
      {"the state", "commit KX-Feed.DAT", "Fehler 028 beim Schreiben der Feed-Daten", true, false},
  };
  for (const Case& c : cases) {
    Board board(kThreeTopics);
    // An old feed and a state without topics are there beforehand, so that a file left alone can
    // be told from one written anew.
    board.files.add_file("news.xml", "old feed");
    board.files.add_file("KX-Feed.DAT", "KX-Feed 1\n");
    // A folder in the page's place makes creating it fail with EISDIR, which is 21 on Linux; the
    // other cases use ENOSPC, which is 28. These are the numbers in the expected messages.
    if (c.failing.empty())
      board.files.add_directory("news.html");
    else
      board.files.fail_when(c.failing, ENOSPC);
    board.run();
    EXPECT_EQ(board.code, kExitWebFilesFailed) << c.what;
    EXPECT_NE(board.screen.find("Web-Dateien nicht geschrieben: " + c.told +
                                "\nErrorlevel 34\n"
                                "Text Datei gechlossen\nProgrammende\n"),
              std::string::npos)
        << c.what << "\n"
        << board.screen;
    // Both bulletins must be complete to their closing bytes, since a failure of the web files
    // comes after them and may not cost them anything.
    EXPECT_TRUE(board.files.contents("News.Asc")->ends_with("\x01\r\n")) << c.what;
    EXPECT_TRUE(board.files.contents("News.Ans")->ends_with("\x01\r\n")) << c.what;
    EXPECT_EQ(board.feed() != "old feed", c.feed_written) << c.what;
    EXPECT_EQ(board.files.contents("news.html").has_value(), c.page_written) << c.what;
    // A feed whose text failed leaves the state of the last run (one that
    // failed only to reach its place does not).
    if (c.failing == "write news.xml" || c.failing == "read KX-Feed.DAT") {
      EXPECT_EQ(board.files.contents("KX-Feed.DAT"), "KX-Feed 1\n") << c.what;
    }
    // Nothing begun under a new name may be left over, whichever step failed.
    EXPECT_EQ(board.files.unfinished_count(), 0u) << c.what;
  }
}

TEST(WebFiles, AWebFileNamedAsASourceOrABulletinStopsTheRunBeforeAnyWrite) {
  // Names are compared without regard to case, as NEWS.ASC and kx-news.cfg show. The state's name
  // is refused even though this configuration asks for no feed.
  for (std::string_view name : {"news.txt", "NEWS.ASC", "kx-news.cfg", "KX-Feed.DAT"}) {
    Board board(kThreeTopics, "HTMLFILENAME=" + std::string(name) + "\r\n");
    board.files.add_file("News.Asc", "old");
    board.run();
    EXPECT_EQ(board.code, kExitSourceIsBulletin) << name;
    EXPECT_NE(board.screen.find("HTMLFILENAME und "), std::string::npos) << board.screen;
    EXPECT_EQ(board.files.contents("News.Asc"), "old") << name;
    EXPECT_EQ(board.files.contents("news.txt"), kThreeTopics) << name;
  }
  // The two web files may not share a name either, again whatever the case of the letters.
  Board both(kThreeTopics, "HTMLFILENAME=web.x\r\nATOMFILENAME=WEB.X\r\n");
  both.run();
  EXPECT_EQ(both.code, kExitSourceIsBulletin);
}

TEST(WebFiles, ADamagedOrForeignStateCountsAsNone) {
  // An empty state, one with a foreign first line, and one with the right first line but damaged
  // lines after it. In each case the run succeeds and the topics count as new, with the run's
  // time.
  for (std::string_view state :
       {"", "something else\n", "KX-Feed 1\nfeed zz 1\nnot a line\n0 0\n"}) {
    Board board(kThreeTopics);
    board.files.add_file("KX-Feed.DAT", std::string(state));
    board.run();
    EXPECT_EQ(board.code, 0);
    const std::vector<Entry> entries = entries_of(board.feed());
    ASSERT_EQ(entries.size(), 3u);
    for (const Entry& entry : entries) EXPECT_EQ(entry.updated, "2001-09-09T01:46:40Z");
  }
}

// A source of many ranges, whose texts are made on workers while the
// bulletins are written, gives the page, the feed and the state that one
// reading in turn gives once the bulletins are done (files that other
// threads may not read), in CP437 as in UTF-8, and where the byte 0x1A ends
// the text in the middle. Some topics leave a background or reverse in
// force into the next topic's frame.
TEST(WebFiles, ALargeSourceGivesOnePageAndFeedHoweverItIsRead) {
  std::string news;
  for (int topic = 0; news.size() < 600'000; ++topic) {
    // Days stop at 28, so each date exists in its month. Day and month repeat together after 84
    // topics, and with the title "Gleich" after 252: topics 4 and 256 share date and title, so the
    // count of equal topics must hold across distant parts of the source.
    news += std::to_string(topic % 28 + 1) + "." + std::to_string(topic % 12 + 1) + ".94\r\n";
    news += topic % 9 == 4 ? "Gleich\r\n" : "Thema " + std::to_string(topic) + " \x84rger\r\n";
    for (int line = topic % 23; line > 0; --line) {
      news +=
          "Die @_Mailbox@_ ist\tab 20 Uhr \x94"
          "ffentlich: 2:2446/" +
          std::to_string(line) + "\r\n";
      // Longer than a row of 80 columns, so the wrapping of lines is covered too.
      if (line % 7 == 3) news += std::string(120, static_cast<char>('a' + line % 26)) + "\r\n";
      if (line % 5 == 1) news += "\r\n";
    }
    if (topic % 11 == 5) news += "blau \x1B[44mbleibt\r\n";
    if (topic % 13 == 6) news += "\x1B[7mumgekehrt\r\n";
    if (topic % 17 == 8) news += "\x1B[0mgrau\r\n";
    news += topic % 6 ? "/***/\r\n" : "\r\n";
  }
  // The same with the text ended by 0x1A in the middle of a topic.
  std::string ended = news;
  // The search starts two fifths into the text, about 240,000 bytes in, and the end mark goes
  // right before the separator found there. Everything behind it must stay out of the page and the
  // feed.
  ended.insert(ended.find("/***/", ended.size() * 2 / 5), "\x1A");
  std::string utf8;
  // The text above uses just these two bytes beyond ASCII, so no other needs converting.
  for (char c : news) {
    if (c == '\x84')
      utf8 += "\xC3\xA4";
    else if (c == '\x94')
      utf8 += "\xC3\xB6";
    else
      utf8 += c;
  }
  for (std::string_view colour : {"COLOR=ON\r\n", "COLOR=OFF\r\n"}) {
    struct Reading {
      const char* what;
      // A reference and not a copy, because the loop tells the ended text from the others by its
      // address.
      const std::string& news;
      bool shared;
      bool in_utf8;
    };
    // The order counts. The first reading gives the result that the next three must equal; the
    // first of the ended text then replaces it for the last one.
    const Reading readings[] = {
        {"in turn", news, false, false},        {"in ranges", news, true, false},
        {"UTF-8 in turn", utf8, false, true},   {"UTF-8 in ranges", utf8, true, true},
        {"ended in turn", ended, false, false}, {"ended in ranges", ended, true, false}};
    std::string page, feed, state;
    for (const Reading& reading : readings) {
      Board board(reading.news, std::string(kWebKeys) + std::string(colour) +
                                    (reading.in_utf8 ? "ZEICHENSATZ=UTF-8\r\n" : ""));
      // Set before the run, since this decides whether other threads may read the source and so
      // whether the texts are made on workers.
      board.files.share_files(reading.shared);
      board.run();
      ASSERT_EQ(board.code, 0) << board.screen;
      if (&reading.news == &ended && page.size() > 0 && !reading.shared) {
        // What it ended: a shorter page, the same up to the end of the text.
        EXPECT_LT(board.page().size(), page.size());
        page = board.page();
        feed = board.feed();
        state = *board.files.contents("KX-Feed.DAT");
        continue;
      }
      if (page.empty()) {
        page = board.page();
        feed = board.feed();
        state = *board.files.contents("KX-Feed.DAT");
        continue;
      }
      EXPECT_EQ(board.page(), page) << reading.what << " " << colour;
      EXPECT_EQ(board.feed(), feed) << reading.what << " " << colour;
      EXPECT_EQ(board.files.contents("KX-Feed.DAT"), state) << reading.what << " " << colour;
    }
    // Class colouring cuts the sysop's sequences open; without it, a
    // background stays into the next frame.
    if (colour == "COLOR=OFF\r\n") {
      // The sequence with 44 sets background 4, and f12 is the frame's bright blue, so this class
      // appears only if the background lasted into a frame. The page is by now that of the ended
      // text.
      EXPECT_NE(page.find("<span class=\"f12 b4\">"), std::string::npos);
    }
    // The state has one line for each topic and two that belong to none: 700 entries would go with
    // 702 line feeds.
    EXPECT_EQ(entries_of(feed).size(),
              static_cast<std::size_t>(std::count(state.begin(), state.end(), '\n') - 2));
  }
}

// A bulletin that cannot be written ends the run as before; the web files
// made meanwhile are not put in place, and nothing of them is left.
TEST(WebFiles, ARunThatFailsLeavesNoWebFile) {
  // The three topics do not end in a separator, so one is added to keep the last topic of a copy
  // apart from the first of the next.
  std::string news;
  while (news.size() < 400'000) news += kThreeTopics + "/***/\r\n";
  for (std::string_view failing : {"write News.Ans", "write News.Asc"}) {
    Board board(news);
    board.files.add_file("news.xml", "old feed");
    board.files.fail_when(std::string(failing), EIO, 2);
    board.run();
    // EIO is 5, which is both the exit code and the number in the runtime error, unlike a failure
    // of the web files, which has an exit code of its own.
    EXPECT_EQ(board.code, EIO) << failing;
    EXPECT_NE(board.screen.find("Runtime error 005 at "), std::string::npos) << board.screen;
    EXPECT_EQ(board.feed(), "old feed");
    EXPECT_FALSE(board.files.contents("news.html"));
    EXPECT_FALSE(board.files.contents("KX-Feed.DAT"));
    EXPECT_EQ(board.files.unfinished_count(), 0u);
  }
}

TEST(TopicKeys, OneDateAndTitleAgainGetsAKeyOfItsOwn) {
  TopicKeys keys;
  const std::uint64_t a = keys.next("1 Jan 94", "T");
  const std::uint64_t b = keys.next("1 Jan 94", "T");
  const std::uint64_t c = keys.next("1 Jan 94", "U");
  EXPECT_NE(a, b);
  EXPECT_NE(a, c);
  TopicKeys again;
  // A fresh object counts from the start and gives the same keys in the same order. The ids rest
  // on this, as each run builds its keys anew.
  EXPECT_EQ(again.next("1 Jan 94", "T"), a);
  EXPECT_EQ(again.next("1 Jan 94", "T"), b);
  // Many keys: the table grows without losing any.
  std::map<std::uint64_t, int> seen;
  // Fifty titles under one date, each asked for 100 times. A slot lost while the table grows would
  // let an earlier key come out again, and fewer than 5000 would remain.
  for (int i = 0; i < 5000; ++i) ++seen[again.next("d", std::to_string(i % 50))];
  EXPECT_EQ(seen.size(), 5000u);
}

}  // namespace
}  // namespace kx::news
