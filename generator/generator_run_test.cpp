#include "generator/generator_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "generator/console_progress.h"
#include "generator/finding_report.h"
#include "generator/range_writers.h"
#include "generator/testing/memory_file_system.h"

namespace kx::news {
namespace {

using testing::MemoryFileSystem;

// Bodies of three and two lines give the count of 5 in the progress rows; dates, titles and
// separators are not counted. No separator follows the second topic, so tests that need one append
// it.
const std::string kTwoTopics =
    "12.05.94\r\nErstes\r\na\r\nb\r\nc\r\n/***/\r\n13.05.94\r\nZweites\r\nd\r\ne\r\n";

struct Outcome {
  int code;
  std::string screen;
};

// Takes a new console each time, so the screens of two runs can be compared as a whole.
Outcome run(MemoryFileSystem& files) {
  Console console;
  int code = run_generator(files, console);
  return {code, console.text()};
}

// Ends every row with a newline, the last one too; an empty string makes a blank row.
std::string rows(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) text.append(line).push_back('\n');
  return text;
}

// The messages follow the order of closing: ANSI bulletin, ASCII bulletin, news source. They
// appear only when a run gets to its end.
const std::string kClosing =
    rows({"Ansi Datei erstellt und gechlossen", "Ascii Datei erstellt und gechlossen",
          "Text Datei gechlossen", "Programmende"});

TEST(GeneratorRun, ConsoleOfTwoTopics) {
  for (bool last_separator : {false, true}) {
    MemoryFileSystem files;
    files.add_file("KX-News.CFG", "");
    files.add_file("news.txt", kTwoTopics + (last_separator ? "/***/\r\n" : ""));
    Outcome outcome = run(files);
    EXPECT_EQ(outcome.code, 0);
    // The banner and four blank rows put the progress on rows 6 and 7. A separator at the end of
    // the source leaves one more blank row before the closing messages.
    EXPECT_EQ(outcome.screen,
              rows({"KX-NEWS version 1.50", "", "", "", "", "Schreibe ASCIIFile Zeile :        5",
                    "Schreibe  ANSIFile Zeile :        5", ""}) +
                  (last_separator ? "\n" : "") + kClosing);
  }
}

// With no body lines there are no progress rows, and the bulletins hold nothing but preamble and
// footer, which fixes their sizes.
TEST(GeneratorRun, WithoutConfigurationAndWithAnEmptySource) {
  MemoryFileSystem files;
  files.add_file("news.txt", "");
  Outcome outcome = run(files);
  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ(outcome.screen, rows({"KX-NEWS version 1.50", "Keine Konfigurationdatei gefunden.",
                                  "Es wird eine Standartconfiguration benutzt"}) +
                                kClosing);
  EXPECT_EQ(files.contents("News.Asc")->size(), 290u);
  EXPECT_EQ(files.contents("News.Ans")->size(), 321u);
  // The four escape sequences take 5 + 4 + 6 + 5 = 20 bytes.
  EXPECT_EQ(files.contents("News.Ans")->substr(0, 20), "\x1B[40m\x1B[2J\x1B[255D\x1B[40m");
  // These three bytes end a complete bulletin; the test of failed operations relies on them to
  // tell a complete file from a half one.
  for (const char* name : {"News.Asc", "News.Ans"})
    EXPECT_TRUE(files.contents(name)->ends_with("\x01\r\n")) << name;
}

// A folder under the name of the source cannot be opened either and must end the same way as a
// missing file.
TEST(GeneratorRun, WithoutNewsSourceExits31AndTouchesNoBulletin) {
  for (bool directory : {false, true}) {
    MemoryFileSystem files;
    files.add_file("KX-News.CFG", "");
    files.add_file("News.Asc", "old");
    if (directory) files.add_directory("news.txt");
    Outcome outcome = run(files);
    EXPECT_EQ(outcome.code, 31);
    EXPECT_EQ(outcome.screen,
              rows({"KX-NEWS version 1.50", "News.txt nicht gefunden. Programm wird angehalten.",
                    "Errorlevel 31"}));
    EXPECT_EQ(files.contents("News.Asc"), "old");
    EXPECT_FALSE(files.contents("News.Ans"));
  }
}

// The stored names differ in case from those the run asks for. The log shows the stored spelling,
// and a bulletin that did not exist before gets the spelling of the run. Both commits come before
// the first close, and the rewind stands between the two bulletins.
TEST(GeneratorRun, FilesAreOpenedRewoundAndClosedInOrder) {
  MemoryFileSystem files;
  files.add_file("kx-news.cfg", "");
  files.add_file("NEWS.TXT", kTwoTopics);
  files.add_file("news.ans", "old contents");
  ASSERT_EQ(run(files).code, 0);
  EXPECT_EQ(files.file_events(),
            (std::vector<std::string>{"open kx-news.cfg", "close kx-news.cfg", "open NEWS.TXT",
                                      "create News.Asc", "commit News.Asc", "rewind NEWS.TXT",
                                      "create news.ans", "commit news.ans", "close news.ans",
                                      "close News.Asc", "close NEWS.TXT"}));
  EXPECT_TRUE(files.contents("news.ans")->starts_with("\x1B[40m"));
}

std::string repeated(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// The same news written in UTF-8 and in code page 437 must give the same
// bulletins, byte for byte, and the same console.
TEST(GeneratorRun, NewsWrittenInUtf8GivesTheBulletinsOfTheSameNewsInCp437) {
  // The literals are cut where a letter that is also a hex digit follows an escape: without the
  // cut, \x9F and the e after it would be read as one longer escape.
  const std::string umlauts_utf8 =
      "12.05.94\r\nGr\xC3\xBC\xC3\x9F"
      "e aus K\xC3\xB6ln\r\n"
      "\xC3\x84rger \xC3\xBC"
      "ber @_\xC3\xB6"
      "de@_ Stra\xC3\x9F"
      "en, \xC3\x96l und \xC3\x9C"
      "bel.\r\n";
  const std::string umlauts_cp437 =
      "12.05.94\r\nGr\x81\xE1"
      "e aus K\x94ln\r\n"
      "\x8Erger \x81"
      "ber @_\x94"
      "de@_ Stra\xE1"
      "en, \x99l und \x9A"
      "bel.\r\n";
  // Each case pairs a UTF-8 source with the code page 437 bytes it must amount to. A byte-order
  // mark vanishes, and a character the code page lacks becomes one question mark, whether it took
  // three bytes or four. Bytes that are no UTF-8 pass unchanged. Lines are limited to 255
  // characters after decoding: 510 bytes that make 255 characters stay whole, while 300 characters
  // are cut to 255.
  struct Case {
    std::string_view what;
    std::string utf8;
    std::string cp437;
  } cases[] = {
      {"umlauts and sharp s in title and body", umlauts_utf8, umlauts_cp437},
      {"a byte-order mark", "\xEF\xBB\xBF" + umlauts_utf8, umlauts_cp437},
      {"a character outside code page 437",
       "1.1.94\r\nPreise in \xE2\x82\xAC\r\n5 \xE2\x82\xAC f\xC3\xBCr \xF0\x9F\x98\x80\r\n",
       "1.1.94\r\nPreise in ?\r\n5 ? f\x81r ?\r\n"},
      {"bytes that are no UTF-8",
       "1.1.94\r\nGr\x81n\r\n\x84rger \xC3\xBC"
       "ber \xC3\r\n",
       "1.1.94\r\nGr\x81n\r\n\x84rger \x81"
       "ber \xC3\r\n"},
      {"a line of 255 characters in 510 bytes, and a longer one",
       "1.1.94\r\nT\r\n" + repeated("\xC3\xA4", 255) + "\r\n" + repeated("\xC3\xB6", 300) + "\r\n",
       "1.1.94\r\nT\r\n" + std::string(255, '\x84') + "\r\n" + std::string(255, '\x94') + "\r\n"},
      {"a title whose box is measured in characters",
       "1.1.94\r\n" + repeated("\xC3\x9C", 40) + "\r\nx\r\n",
       "1.1.94\r\n" + std::string(40, '\x9A') + "\r\nx\r\n"},
      {"line drawing and a separator",
       "1.1.94\r\n\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\r\na\r\n/***/\r\n2.1.94\r\nB\r\n",
       "1.1.94\r\n\xDA\xC4\xBF\r\na\r\n/***/\r\n2.1.94\r\nB\r\n"},
  };
  for (std::string_view colour : {"COLOR=ON\r\n", "COLOR=OFF\r\n"}) {
    for (const Case& c : cases) {
      MemoryFileSystem utf8;
      utf8.add_file("KX-News.CFG", "ZEICHENSATZ=UTF-8\r\n" + std::string(colour));
      utf8.add_file("news.txt", c.utf8);
      utf8.set_read_chunk(7);  // characters cut between reads
      MemoryFileSystem cp437;
      cp437.add_file("KX-News.CFG", std::string(colour));
      cp437.add_file("news.txt", c.cp437);
      Outcome from_utf8 = run(utf8);
      Outcome from_cp437 = run(cp437);
      ASSERT_EQ(from_utf8.code, 0) << c.what;
      EXPECT_EQ(from_utf8.screen, from_cp437.screen) << c.what;
      EXPECT_EQ(utf8.contents("News.Asc"), cp437.contents("News.Asc")) << c.what;
      EXPECT_EQ(utf8.contents("News.Ans"), cp437.contents("News.Ans")) << c.what << " " << colour;
      // Without the key the same file is read as code page 437, as before.
      MemoryFileSystem as_before;
      as_before.add_file("KX-News.CFG", std::string(colour));
      as_before.add_file("news.txt", c.utf8);
      ASSERT_EQ(run(as_before).code, 0);
      // Guards the cases themselves: one of plain ASCII would give equal bulletins and fail here,
      // so a new case needs bytes that decoding changes.
      EXPECT_NE(as_before.contents("News.Asc"), cp437.contents("News.Asc")) << c.what;
    }
  }
}

TEST(GeneratorRun, AFailedReadOfAUtf8SourceEndsTheRunAsAnyOther) {
  MemoryFileSystem files;
  files.add_file("KX-News.CFG", "ZEICHENSATZ=UTF-8\r\n");
  files.add_file("news.txt", kTwoTopics);
  // The error has to come through the decoder with its number intact. EIO is 5, shown as 005, and
  // it is reported at the footer because the pass itself returns no failure.
  files.fail_when("read news.txt", EIO);
  Outcome outcome = run(files);
  EXPECT_EQ(outcome.code, EIO);
  EXPECT_TRUE(
      outcome.screen.ends_with("Runtime error 005 at writing the footer of the ASCII bulletin.\n"))
      << outcome.screen;
}

TEST(GeneratorRun, ProgressRowsAfterManyTopicsWithoutBodies) {
  MemoryFileSystem files;
  files.add_file("KX-News.CFG", "");
  std::string source;
  // Thirty topics without a body bring separators but no counted line, so the one body line added
  // below makes the final count 1.
  for (int i = 0; i < 30; ++i) source += "1.1.94\r\nT\r\n/***/\r\n";
  files.add_file("news.txt", source + "1.1.94\r\nT\r\nbody\r\n");
  Console console;
  ASSERT_EQ(run_generator(files, console), 0);
  // Each separator moved the cursor a row down and the screen scrolled; the
  // progress text still stands on the fixed row of the scrolled screen.
  EXPECT_EQ(console.row(1).find("KX-NEWS"), std::string_view::npos);
  // The label takes 27 columns and the count 8; the blank in column 36 proves that no stray digit
  // follows.
  EXPECT_EQ(console.row(7).substr(0, 36), "Schreibe  ANSIFile Zeile :        1 ");
  EXPECT_EQ(console.row(9).substr(0, 35), "Ansi Datei erstellt und gechlossen ");
  EXPECT_EQ(console.row(12).substr(0, 13), "Programmende ");
}

// Counts are set right-aligned in 8 columns. One of 9 or 10 digits must grow to the right rather
// than lose digits; 4294967295 is the largest the 32-bit counter holds. Afterwards the cursor
// stands on row 8, below both progress rows.
TEST(GeneratorRun, WideCountsAreWrittenInFull) {
  Console console;
  ConsoleProgress progress(console);
  progress.show_progress(BulletinMode::Ascii, 123456789);
  progress.show_progress(BulletinMode::Ansi, 4294967295u);
  EXPECT_EQ(console.row(6).substr(0, 37), "Schreibe ASCIIFile Zeile : 123456789 ");
  EXPECT_EQ(console.row(7).substr(0, 38), "Schreibe  ANSIFile Zeile : 4294967295 ");
  EXPECT_EQ(console.cursor_row(), 8);
}

TEST(GeneratorRun, CountsGoingUpShowTheSameAsCountsWrittenAfresh) {
  Console console;
  ConsoleProgress progress(console);
  auto expected = [](const char* label, std::uint32_t count) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%8u", label, count);
    return std::string(text);
  };
  // The starts are chosen for the carries: 1 passes from 9 to 10, 95 from 99 to 100, and 99999990
  // reaches 100000000, which is wider than the 8 columns. The last start runs up to 4294967295.
  for (std::uint32_t start : {1u, 95u, 99999990u, 4294967290u}) {
    // The test for 0 ends the last series when the counter wraps: there count - start is only 6,
    // so the limit of 20 would not stop it.
    for (std::uint32_t count = start; count - start < 20 && count != 0; ++count) {
      progress.show_progress(BulletinMode::Ansi, count);
      std::string want = expected("Schreibe  ANSIFile Zeile : ", count);
      ASSERT_EQ(console.row(7).substr(0, want.size()), want);
    }
  }
  // The ASCII row must show its own count, untouched by the long ANSI numbers before it.
  progress.show_progress(BulletinMode::Ascii, 7);
  EXPECT_EQ(console.row(6).substr(0, 36), "Schreibe ASCIIFile Zeile :        7 ");
}

// Every single file operation of a run, made to fail in turn: the run ends
// with its number, and each bulletin is either the old one or complete.
TEST(GeneratorRun, AnyFailedOperationEndsTheRunWithItsNumber) {
  // Builds a new file system for each round, since a run changes the bulletins and a failure stays
  // set. The old bulletins begin with "old ", which the checks below look for.
  auto files_with_old_bulletins = [] {
    auto files = std::make_unique<MemoryFileSystem>();
    files->add_file("KX-News.CFG", "COLOR=ON\r\n");
    files->add_file("news.txt", kTwoTopics);
    files->add_file("News.Asc", "old asc");
    files->add_file("News.Ans", "old ans");
    return files;
  };
  auto reference = files_with_old_bulletins();
  ASSERT_EQ(run(*reference).code, 0);
  // The undisturbed run supplies the list of operations. A run with the same files does the same
  // steps up to the failure, so index i fails the very operation that operations[i] names.
  const std::vector<std::string> operations = reference->operations();
  for (std::size_t i = 0; i < operations.size(); ++i) {
    auto files = files_with_old_bulletins();
    files->fail_operation(i, EACCES);
    Outcome outcome = run(*files);
    const std::string& op = operations[i];
    // Two operations do not end with their own number: the configuration is optional, and any
    // failure to open the news source counts as none being there. All others must report EACCES,
    // which is 13 and shown as 013.
    if (op == "open KX-News.CFG") {
      EXPECT_EQ(outcome.code, 0) << op;  // counts as missing: defaults
    } else if (op == "open news.txt") {
      EXPECT_EQ(outcome.code, 31) << op;
    } else {
      EXPECT_EQ(outcome.code, EACCES) << i << ": " << op;
      EXPECT_NE(outcome.screen.find("Runtime error 013 at "), std::string::npos) << op;
      EXPECT_TRUE(outcome.screen.ends_with(".\n")) << op;
      EXPECT_EQ(outcome.screen.find("Programmende"), std::string::npos) << op;
    }
    // No bulletin that was begun may be left behind without its commit.
    EXPECT_EQ(files->unfinished_count(), 0u) << op;
    for (const char* name : {"News.Asc", "News.Ans"}) {
      // A bulletin that has vanished reads as empty here and meets neither condition, so losing
      // the old file fails the test as well.
      const std::string now = files->contents(name).value_or("");
      EXPECT_TRUE(now.starts_with("old ") || now.ends_with("\x01\r\n"))
          << i << ": " << op << ": " << name << ": " << now;
    }
    // The ASCII bulletin is complete before the ANSI one is begun.
    if (files->contents("News.Ans") != "old ans") {
      EXPECT_EQ(files->contents("News.Asc"), reference->contents("News.Asc")) << op;
    }
  }
}

TEST(GeneratorRun, AFailureInsideAPassIsReportedAtTheFooter) {
  MemoryFileSystem files;
  files.add_file("KX-News.CFG", "");
  files.add_file("news.txt", kTwoTopics);
  files.set_read_chunk(8);
  // Indexes start at 0, so this is the ninth operation; being the last one logged, it makes the
  // expected total 9.
  files.fail_operation(8, EIO);  // a read in the middle of the Ascii pass
  ASSERT_EQ(files.operations().size(), 0u);
  Outcome outcome = run(files);
  // Makes sure the index still meets a read of the source. If the order of operations changes, the
  // test stops here instead of checking some other failure.
  ASSERT_EQ(files.operations()[8], "read news.txt");
  EXPECT_EQ(outcome.code, EIO);
  EXPECT_TRUE(
      outcome.screen.ends_with("Runtime error 005 at writing the footer of the ASCII bulletin.\n"))
      << outcome.screen;
  // Nothing after the failure reached a file, and the half bulletin is gone.
  EXPECT_EQ(files.operations().size(), 9u);
  EXPECT_FALSE(files.contents("News.Ans"));
  EXPECT_FALSE(files.contents("News.Asc"));
  EXPECT_EQ(files.unfinished_count(), 0u);
}

// A large source is written in ranges on other threads: a failed read of a
// range, or a failed write of the bulletin there, ends the run as any
// failure inside a pass does, and leaves no half bulletin.
TEST(GeneratorRun, AFailureWhileRangesAreWrittenIsReportedAtTheFooter) {
  if (!second_processor_available()) GTEST_SKIP() << "one processor: no ranges";
  // Grown to at least four times the least size for ranges, so that the source is surely divided.
  // Each copy gets a separator because kTwoTopics ends without one.
  std::string source;
  while (source.size() < 4 * RangeWriters::kLeastSource) source += kTwoTopics + "/***/\r\n";
  // passing is the number of matching operations let through before one fails. The first case
  // fails the first read by offset, in the ASCII pass; the second lets one write of the ANSI
  // bulletin through and fails the next.
  struct Case {
    const char* failing;
    std::size_t passing;  // the preamble's write passes
    const char* where;
  };
  for (const Case& c : {Case{"read at news.txt", 0, "ASCII"}, Case{"write News.Ans", 1, "ANSI"}}) {
    MemoryFileSystem files;
    files.add_file("KX-News.CFG", "COLOR=ON\r\n");
    files.add_file("news.txt", source);
    files.add_file("News.Ans", "old ans");
    files.fail_when(c.failing, EIO, c.passing);
    Outcome outcome = run(files);
    EXPECT_EQ(outcome.code, EIO) << c.failing;
    EXPECT_TRUE(outcome.screen.ends_with("Runtime error 005 at writing the footer of the " +
                                         std::string(c.where) + " bulletin.\n"))
        << outcome.screen;
    EXPECT_EQ(files.contents("News.Ans"), "old ans");
    // There was no ASCII bulletin before the run, so one exists only if its pass was committed,
    // which is so only when the failure comes in the ANSI pass.
    EXPECT_EQ(files.contents("News.Asc").has_value(), std::string(c.where) == "ANSI");
    EXPECT_EQ(files.unfinished_count(), 0u);
  }
}

// Also where the ANSI bulletin would be written alongside the ASCII one.
TEST(GeneratorRun, WhenTheAnsiBulletinCannotBeCreatedTheAsciiOneIsComplete) {
  std::string large;
  while (large.size() < 3 * RangeWriters::kLeastSource) large += kTwoTopics + "/***/\r\n";
  for (const std::string& news : {kTwoTopics, large}) {
    MemoryFileSystem good;
    good.add_file("news.txt", news);
    ASSERT_EQ(run(good).code, 0);
    MemoryFileSystem files;
    files.add_file("news.txt", news);
    files.add_directory("NEWS.ANS");
    Outcome outcome = run(files);
    EXPECT_EQ(outcome.code, EISDIR);
    EXPECT_TRUE(outcome.screen.ends_with("Runtime error 021 at creating the ANSI bulletin.\n"));
    EXPECT_EQ(files.contents("News.Asc"), good.contents("News.Asc"));
    EXPECT_EQ(files.unfinished_count(), 0u);
  }
}

// A large source is written in ranges, both bulletins at once: the same
// bulletins and console as a run in turn, on consoles of every height, also
// where topics without bodies scroll the screen between the counts.
TEST(GeneratorRun, BothBulletinsAtOnceShowWhatARunInTurnShows) {
  if (!second_processor_available()) GTEST_SKIP() << "one processor: no ranges";
  std::mt19937 random(1994);
  std::string news;
  while (news.size() < 3 * RangeWriters::kLeastSource) {
    for (int empty = random() % 40 == 0 ? random() % 30 : 0; empty > 0; --empty)
      news += "1.1.94\r\nT\r\n/***/\r\n";
    news += "2.2.94\r\nThema\r\n";
    for (int line = random() % 6; line > 0; --line) news += "Text\r\n";
    news += "/***/\r\n";
  }
  for (int rows : {25, 10, 8}) {
    for (const char* configuration : {"", "COLOR=ON\r\nZEICHENSATZ=UTF-8\r\n"}) {
      std::string seen[2];
      std::optional<std::string> bulletins[2][2];
      for (bool shared : {true, false}) {
        MemoryFileSystem files;
        files.add_file("KX-News.CFG", configuration);
        files.add_file("news.txt", news);
        files.share_files(shared);
        Console console(rows);
        ASSERT_EQ(run_generator(files, console), 0);
        seen[shared] = console.text() + std::to_string(console.cursor_row());
        bulletins[shared][0] = files.contents("News.Asc");
        bulletins[shared][1] = files.contents("News.Ans");
      }
      EXPECT_EQ(seen[true], seen[false]) << rows << " " << configuration;
      EXPECT_TRUE(bulletins[true][0] == bulletins[false][0]);
      EXPECT_TRUE(bulletins[true][1] == bulletins[false][1]);
    }
  }
}

// On a disk with little room, both bulletins at once leave what a run in
// turn leaves: topics without bodies give the largest bulletins for their
// source, so that the ANSI one would take the ASCII one's room.
TEST(GeneratorRun, BothBulletinsAtOnceOnAFullDiskLeaveWhatARunInTurnLeaves) {
  if (!second_processor_available()) GTEST_SKIP() << "one processor: no ranges";
  std::string news;
  while (news.size() < 5 * RangeWriters::kLeastSource / 2) news += "1\r\n/***/\r\n";
  MemoryFileSystem good;
  good.add_file("news.txt", news);
  ASSERT_EQ(run(good).code, 0);
  const std::size_t ascii = good.contents("News.Asc")->size();
  const std::size_t ansi = good.contents("News.Ans")->size();
  for (std::size_t room : {ascii + ansi, ascii + ansi - 1, ascii + ansi / 2, ascii + 1}) {
    Outcome outcomes[2];
    std::optional<std::string> bulletins[2][2];
    for (bool shared : {true, false}) {
      MemoryFileSystem files;
      files.add_file("news.txt", news);
      files.share_files(shared);
      files.set_room(room);
      outcomes[shared] = run(files);
      bulletins[shared][0] = files.contents("News.Asc");
      bulletins[shared][1] = files.contents("News.Ans");
      EXPECT_EQ(files.unfinished_count(), 0u);
    }
    EXPECT_EQ(outcomes[true].code, outcomes[false].code) << room;
    EXPECT_EQ(outcomes[true].screen, outcomes[false].screen) << room;
    EXPECT_TRUE(bulletins[true][0] == bulletins[false][0]) << room;
    EXPECT_TRUE(bulletins[true][1] == bulletins[false][1]) << room;
    EXPECT_TRUE(bulletins[true][0] == good.contents("News.Asc")) << room;
    EXPECT_EQ(outcomes[true].code, room >= ascii + ansi ? 0 : kDiskFull) << room;
  }
}

TEST(GeneratorRun, ASourceThatIsABulletinStopsTheRunBeforeAnythingIsWritten) {
  struct Case {
    const char* news;
    const char* source;
    const char* bulletin;
    const char* message;
  };
  // The messages use the names the run asks for, not the stored ones: NEWS.TXT is still reported
  // as news.txt. The last case links the configuration, which is protected like the news source.
  const Case cases[] = {
      {"news.txt", "news.txt", "News.Asc", "news.txt und News.Asc sind dieselbe Datei."},
      {"NEWS.TXT", "NEWS.TXT", "news.ans", "news.txt und News.Ans sind dieselbe Datei."},
      {"news.txt", "KX-News.CFG", "News.Ans", "KX-News.CFG und News.Ans sind dieselbe Datei."},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    files.add_file("KX-News.CFG", "");
    files.add_file(c.news, kTwoTopics);
    files.add_file(c.bulletin, "old");
    files.link(c.source, c.bulletin);
    Outcome outcome = run(files);
    EXPECT_EQ(outcome.code, 32) << c.message;
    EXPECT_EQ(outcome.screen,
              rows({"KX-NEWS version 1.50", std::string(c.message) + " Programm wird angehalten.",
                    "Errorlevel 32"}));
    EXPECT_EQ(files.contents(c.bulletin), "old");
    // Unchanged contents would not reveal a file that was begun and dropped again, so the log must
    // show that none was created.
    for (const std::string& op : files.operations())
      EXPECT_FALSE(op.starts_with("create")) << c.message << ": " << op;
  }
}

// A run and a check that writes nothing find the same, whatever the reads
// and however the source is checked: along the first pass, or apart while a
// large source is written in ranges.
TEST(GeneratorRun, ARunAndACheckFindTheSame) {
  std::string large;
  for (int topic = 0; large.size() < 3 * RangeWriters::kLeastSource; ++topic) {
    large += (topic % 50 == 7 ? "Heute" : std::to_string(topic % 28 + 1) + ".5.94") + "\r\nThema " +
             std::to_string(topic) + "\r\n";
    for (int line = 0; line < 12; ++line)
      large += line == topic % 40 ? std::string(90, 'y') + "\r\n" : "Text @_mit@_ Marke\r\n";
    large += "/***/\r\n";
  }
  const std::string configuration = "ZAHLEN=HGRUN\r\nCOLOUR=ON\r\n";
  for (const std::string& news : {kTwoTopics + "/***/\r\nHeute\r\nT\r\n", large}) {
    for (const char* charset : {"", "ZEICHENSATZ=UTF-8\r\n"}) {
      std::string expected;
      for (bool shared : {true, false}) {
        for (std::size_t chunk : {std::size_t{7}, std::size_t{1} << 20}) {
          for (bool check : {false, true}) {
            MemoryFileSystem files;
            files.add_file("KX-News.CFG", configuration + charset);
            files.add_file("news.txt", news);
            files.share_files(shared);
            files.set_read_chunk(chunk);
            Console console;
            Findings findings;
            const int code = check ? check_news(files, console, findings)
                                   : run_generator(files, console, findings);
            ASSERT_EQ(code, 0);
            const std::string told = report(findings);
            if (expected.empty()) expected = told;
            EXPECT_EQ(told, expected) << shared << " " << chunk << " " << check << charset;
            if (check) {
              for (const std::string& op : files.operations())
                EXPECT_TRUE(op.starts_with("open") || op.starts_with("read") ||
                            op.starts_with("close"))
                    << op;
              EXPECT_FALSE(files.contents("News.Asc"));
            } else {
              EXPECT_TRUE(files.contents("News.Asc"));
            }
          }
        }
      }
      EXPECT_TRUE(expected.starts_with("KX-News.CFG:1: ZAHLEN: \"HGRUN\"")) << expected;
      EXPECT_NE(expected.find("\nKX-News.CFG:2: COLOUR: meant COLOR?"), std::string::npos);
      EXPECT_NE(expected.find("\nnews.txt:"), std::string::npos) << expected;
    }
  }
}

// Large sources full of what the check tells, more than a hundred times
// over, written in ranges and checked in them: the run tells what a check
// of the whole file in turn tells, also where the text ends at 0x1A, where
// every header box is too wide (told once), and in UTF-8 with a mark.
TEST(GeneratorRun, ARunInRangesFindsWhatACheckInTurnFinds) {
  if (!second_processor_available()) GTEST_SKIP() << "one processor: no ranges";
  std::mt19937 random(1994);
  const char* const dates[] = {"12.05.94", "Heute", "/***/", "1/3/1994"};
  const char* const lines[] = {"Text @_mit@_ Marke",
                               "offen @_da",
                               "",
                               "  ",
                               "\x84\x94\x81 sch\x94n",
                               "Gr\xC3\xBC\xC3\x9F"
                               "e",
                               "\t\tTab"};
  for (int round = 0; round < 6; ++round) {
    // The last two rounds: clean but for a few places far behind the first
    // range, where each finding's line and the file's character set tell.
    const bool late = round >= 4;
    std::string news = round == 3 ? "\xEF\xBB\xBF" : "";
    for (int topic = 0; late && news.size() < 2 * RangeWriters::kLeastSource; ++topic)
      news += "1.5.94\r\nThema " + std::to_string(topic) + "\r\nText\r\n/***/\r\n";
    for (int topic = 0; news.size() < 3 * RangeWriters::kLeastSource; ++topic) {
      if (late) {
        news += random() % 50 ? "1.5.94\r\nThema\r\nText\r\n/***/\r\n"
                : round == 4  ? "Heute\r\nGr\xC3\xBC\xC3\x9F"
                                "e\r\noffen @_da\r\n/***/\r\n"
                              : "1.5.94\r\nGr\x81\xE1"
                                "e\r\n" +
                                   std::string(80, 'y') + "\r\n/***/\r\n";
        continue;
      }
      news += std::string(dates[random() % 4]) + "\r\n";
      if (random() % 9 == 0) news += "\r\n";
      news += random() % 12 ? "Thema " + std::to_string(topic) : "/***/";
      news += random() % 30 ? "\r\n" : std::string(70, 'T') + "\r\n";
      for (int line = random() % 9; line > 0; --line)
        news += (random() % 10 ? std::string(lines[random() % 7]) : std::string(80, 'y')) + "\r\n";
      news += random() % 5 ? "/***/\r\n" : "\r\n/***/\r\n";
      if (round == 2 && news.size() > 2 * RangeWriters::kLeastSource &&
          news.size() < 2 * RangeWriters::kLeastSource + 200)
        news += "\x1A";
    }
    for (const char* configuration : {"", "TOPICFARBE=\r\n", "ZEICHENSATZ=UTF-8\r\n"}) {
      std::string told[2];
      for (bool check : {false, true}) {
        MemoryFileSystem files;
        files.add_file("KX-News.CFG", configuration);
        files.add_file("news.txt", news);
        Console console;
        Findings findings;
        ASSERT_EQ(
            check ? check_news(files, console, findings) : run_generator(files, console, findings),
            0);
        told[check] = report(findings);
      }
      EXPECT_EQ(told[0], told[1]) << round << " " << configuration;
      EXPECT_NE(told[1].find(late ? "news.txt:" : " more "), std::string::npos) << told[1];
    }
  }
}

// The bulletins and the console of a run are the same with its check as
// without one.
TEST(GeneratorRun, TheCheckChangesNothingOfTheRun) {
  for (const char* configuration :
       {"", "COLOR=ON\r\nTOPICFARBE=HGRUN\r\n", "ZEICHENSATZ=UTF-8\r\n"}) {
    MemoryFileSystem plain;
    MemoryFileSystem checked;
    for (MemoryFileSystem* files : {&plain, &checked}) {
      files->add_file("KX-News.CFG", configuration);
      files->add_file("news.txt", kTwoTopics +
                                      "Heute\r\nGr\xC3\xBC\xC3\x9F"
                                      "e\r\n@_x\r\n");
    }
    Console plain_console;
    Console checked_console;
    Findings findings;
    EXPECT_EQ(run_generator(plain, plain_console), 0);
    EXPECT_EQ(run_generator(checked, checked_console, findings), 0);
    EXPECT_FALSE(findings.empty());
    EXPECT_EQ(checked_console.text(), plain_console.text());
    EXPECT_EQ(checked.contents("News.Asc"), plain.contents("News.Asc"));
    EXPECT_EQ(checked.contents("News.Ans"), plain.contents("News.Ans"));
    EXPECT_EQ(checked.operations(), plain.operations()) << "the check reads nothing of its own";
  }
}

// What stops a run stops a check with the same code and console.
TEST(GeneratorRun, ACheckStopsWhereARunStops) {
  MemoryFileSystem missing;
  missing.add_file("KX-News.CFG", "FARBE=ROT\r\n");
  Console console;
  Findings findings;
  EXPECT_EQ(check_news(missing, console, findings), kExitNoNewsSource);
  EXPECT_EQ(console.text(),
            rows({"KX-NEWS version 1.50", "News.txt nicht gefunden. Programm wird angehalten.",
                  "Errorlevel 31"}));
  EXPECT_FALSE(findings.empty()) << "the configuration's findings are told all the same";

  MemoryFileSystem linked;
  linked.add_file("news.txt", kTwoTopics);
  linked.add_file("News.Asc", "old");
  linked.link("news.txt", "News.Asc");
  Console linked_console;
  EXPECT_EQ(check_news(linked, linked_console, findings), kExitSourceIsBulletin);

  MemoryFileSystem failing;
  failing.add_file("news.txt", kTwoTopics);
  failing.fail_when("read news.txt", EIO);
  Console failing_console;
  EXPECT_EQ(check_news(failing, failing_console, findings), EIO);
  EXPECT_TRUE(failing_console.text().ends_with("Runtime error 005 at reading the news source.\n"));
}

}  // namespace
}  // namespace kx::news
