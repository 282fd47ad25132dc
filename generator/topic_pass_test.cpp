#include "generator/topic_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "generator/range_writers.h"
#include "generator/testing/body_lines.h"
#include "generator/testing/memory_file_system.h"
#include "generator/testing/string_sink.h"
#include "generator/topic_header.h"
#include "generator/utf8_input_file.h"
#include "testing/vector_paths.h"

namespace kx::news {
namespace {

using testing::colourise_body_line;
using testing::MemoryFileSystem;
using testing::StringSink;
using testing::write_topic_start;

// Keeps both kinds of call in one list, so a test sees their order as well as the counts. As a
// plain Progress it takes the pass through the overload for the interface, not the one for the
// console.
class RecordingProgress final : public Progress {
 public:
  void show_progress(BulletinMode, std::uint32_t count) override {
    calls.push_back(std::to_string(count));
  }
  void progress_line_feed() override { calls.push_back("feed"); }
  std::vector<std::string> calls;
};

struct Pass {
  std::string bulletin;
  std::vector<std::string> progress;
  bool in_ranges = false;  // other threads read the source by offsets
  // The error pending in the source's IoStatus after the pass, 0 if there is none.
  int failure = 0;
};

struct SourceReads {
  bool shared = true;
  std::size_t at_most = 1 << 20;  // bytes a read hands out
  std::string failing;            // operations that fail with EIO
  bool utf8 = false;              // the source is read as UTF-8
};

Pass run_pass(BulletinMode mode, std::string source_bytes, const ColourSettings& colours = {},
              const SourceReads& reads = {}) {
  MemoryFileSystem files;
  files.add_file("news.txt", std::move(source_bytes));
  files.share_files(reads.shared);
  files.set_read_chunk(reads.at_most);
  if (!reads.failing.empty()) files.fail_when(reads.failing, EIO);
  IoStatus status;
  Opened<InputFile> file = files.open_for_reading("news.txt");
  if (reads.utf8) file = Utf8InputFile::wrap(std::move(file.file));
  SourceFile source(std::move(file.file), status);
  StringSink sink;
  RecordingProgress progress;
  write_topic_pass(mode, source, sink, colours, progress);
  const std::vector<std::string>& done = files.operations();
  return {sink.bytes, progress.calls,
          std::find(done.begin(), done.end(), "read at news.txt") != done.end(), status.pending()};
}

// Takes the expected box from write_topic_header itself, so the tests here depend on where a box
// stands and not on its layout.
std::string header(BulletinMode mode, std::string_view date, std::string_view title,
                   const ColourSettings& colours = {}) {
  StringSink sink;
  write_topic_header(mode, date, title, colours, sink);
  return sink.bytes;
}

TEST(TopicReader, ExampleTopic) {
  Pass pass = run_pass(BulletinMode::Ascii,
                       "12.05.94\r\nNeue Software\r\n\r\n"
                       "Ab heute gibt es @_neue Spiele@_ im Download.\r\n/***/\r\n");
  EXPECT_EQ(pass.bulletin, header(BulletinMode::Ascii, "12.05.94", "Neue Software") +
                               "  \r\n  Ab heute gibt es neue Spiele im Download.\r\n");
  EXPECT_EQ(pass.progress, (std::vector<std::string>{"1", "feed", "2", "feed", "feed"}));
}

TEST(TopicReader, TopicsOfASource) {
  const std::string a = header(BulletinMode::Ascii, "1.1.94", "A");
  const std::string b = header(BulletinMode::Ascii, "2.2.94", "B");
  struct Case {
    std::string name;
    std::string source;
    std::string bulletin;
  } cases[] = {
      {"empty source", "", ""},
      {"only empty lines", "\r\n\r\n\r\n", ""},
      {"empty lines around topics are skipped",
       "\r\n\r\n1.1.94\r\n\r\nA\r\nx\r\n/***/\r\n\r\n\r\n2.2.94\r\n\r\nB\r\ny\r\n/***/\r\n\r\n",
       a + "  x\r\n" + b + "  y\r\n"},
      {"no separator: the body runs to the end", "1.1.94\r\nA\r\nx\r\n/***/ \r\n\r\ny",
       a + "  x\r\n  /***/ \r\n  \r\n  y\r\n"},
      {"a separator behind a separator is a date line", "1.1.94\r\nA\r\n/***/\r\n/***/\r\nB\r\n",
       a + header(BulletinMode::Ascii, "/***/", "B")},
      {"a separator as title line ends the topic", "1.1.94\r\n/***/\r\n2.2.94\r\nB\r\n",
       header(BulletinMode::Ascii, "1.1.94", "/***/") + b},
      {"a source that ends behind the date line", "1.1.94\r\n\r\n",
       header(BulletinMode::Ascii, "1.1.94", "")},
      {"end of text inside a body", "1.1.94\r\nA\r\nx\x1Ay\r\nz\r\n", a + "  x\r\n"},
      {"markers pair or not, joined ones too",
       "1.1.94\r\nA\r\nEin @_wichtiger@_ Hinweis @_\r\n@@__\r\n",
       a + "  Ein wichtiger Hinweis \r\n  \r\n"},
      {"a written line keeps 255 characters", "1.1.94\r\nA\r\n" + std::string(255, 'x'),
       a + "  " + std::string(253, 'x') + "\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run_pass(BulletinMode::Ascii, c.source).bulletin, c.bulletin) << c.name;
  }
}

// Three topics with two, no and one body lines: the count goes on from 2 to 3 instead of starting
// again. The two separators make the feeds without a number, and the last body, ended by the
// source, gets no such feed.
TEST(TopicReader, ProgressCountsBodyLinesAcrossTopicsAndFeedsEveryStep) {
  Pass pass =
      run_pass(BulletinMode::Ascii, "d\r\nt\r\na\r\nb\r\n/***/\r\nd\r\nt\r\n/***/\r\nd\r\nt\r\nc");
  EXPECT_EQ(pass.progress,
            (std::vector<std::string>{"1", "feed", "2", "feed", "feed", "feed", "3", "feed"}));
}

TEST(TopicReader, TheAnsiPassReadsTheSameTopics) {
  const std::string source = "1.1.94\r\nA\r\nx\r\n\r\n/***/\r\n2.2.94\r\nB\r\n/***/\r\n";
  ColourSettings colours;
  Pass ascii = run_pass(BulletinMode::Ascii, source, colours);
  Pass ansi = run_pass(BulletinMode::Ansi, source, colours);
  // The mode changes what is written, not how lines are counted.
  EXPECT_EQ(ascii.progress, ansi.progress);
  // With the switch off, each body opens in the text colour.
  EXPECT_EQ(ansi.bulletin, header(BulletinMode::Ansi, "1.1.94", "A") + "\x1B[0;37m  x\r\n  \r\n" +
                               header(BulletinMode::Ansi, "2.2.94", "B") + "\x1B[0;37m");
}

// The date and title lines as the source hands them out, padded: long ones
// too, up to the 255 characters a line keeps.
TEST(TopicReader, LongDateAndTitleLinesMakeTheSameHeader) {
  const std::string long_date = "Montag, 12.05.1994, ab 18 Uhr in der Mailbox";
  const std::string full_date = "1.2." + std::string(251, '9');
  for (BulletinMode mode : {BulletinMode::Ascii, BulletinMode::Ansi}) {
    for (const auto& [date, title] : {std::pair{long_date, std::string(70, 't')},
                                      std::pair{full_date, std::string(255, 't')}}) {
      // The pass hands over lines padded by the source, while header goes through the string_view
      // overload, so this holds the two overloads together.
      const std::string bulletin = run_pass(mode, date + "\r\n" + title + "\r\n/***/\r\n").bulletin;
      // Only the start is compared, because in ANSI the colour that opens the body follows the
      // box.
      EXPECT_TRUE(bulletin.starts_with(header(mode, date, title))) << date.size();
    }
  }
}

class TopicPasses : public kx::testing::OnEveryVectorPath {};

// The pass builds body lines in its own steps: each the same as the
// colouriser makes of it alone, with and without class colouring, for lines
// with an "@" that opens no marker too.
TEST_P(TopicPasses, ColourEachBodyLineAsTheColouriserDoes) {
  // The fixed seed gives the same sources in every run, so a reported source number can be found
  // again.
  std::mt19937 random(1994);
  ColourSettings by_class;
  by_class.char_class_colouring = true;
  for (const ColourSettings& colours : {ColourSettings{}, by_class}) {
    for (int i = 0; i < 200; ++i) {
      std::string source = "1.1.94\r\nTitel\r\n";
      StringSink expected;
      write_topic_header(BulletinMode::Ansi, "1.1.94", "Titel", colours, expected);
      write_topic_start(colours, expected);
      for (int line = random() % 20; line > 0; --line) {
        std::string text;
        // Three lines in four stay below 90 characters; the others go up to 299, beyond what a
        // written line keeps, so the cut is compared too.
        const std::size_t length = random() % 4 ? random() % 90 : random() % 300;
        // No CR, LF or "/" is among the characters, so a text can neither break into two lines nor
        // become a separator. The modulus must equal the number of characters, or the string's
        // final NUL could be drawn.
        for (std::size_t k = 0; k < length; ++k) text.push_back("Aa b1.@_@!\x84"[random() % 11]);
        source += text + "\r\n";
        colourise_body_line(text, colours, expected);
      }
      source += "/***/\r\n";
      ASSERT_EQ(run_pass(BulletinMode::Ansi, source, colours).bulletin, expected.bytes)
          << "source " << i;
    }
  }
}

// googletest applies an instantiation to the whole suite, so the TopicPasses tests further down
// run on these paths as well.
KX_ON_EVERY_VECTOR_PATH(TopicPasses);

// Sources of every kind of line, written on this vector path and one byte at
// a time: the same bulletins and the same progress.
TEST_P(TopicPasses, WriteWhatThePortablePathWrites) {
  std::mt19937 random(1994);
  ColourSettings by_class;
  by_class.char_class_colouring = true;
  for (int i = 0; i < 40; ++i) {
    std::string source;
    while (source.size() < 30000) {
      // Days run from 0 to 30, so some dates name no real day.
      source += std::to_string(random() % 31) + ".5.94\r\nTitel " + std::to_string(i) + "\r\n";
      for (int line = random() % 30; line > 0; --line) {
        const std::size_t length = random() % 4 ? random() % 90 : random() % 300;
        for (std::size_t k = 0; k < length; ++k)
          source.push_back("Aa b1.@_@_!\x84\xC4"[random() % 13]);
        source += random() % 8 ? "\r\n" : "\n";
      }
      // One topic in four gets an empty line instead of its separator, and the next date and title
      // then become body lines of the same topic.
      source += random() % 4 ? "/***/\r\n" : "\r\n";
    }
    for (BulletinMode mode : {BulletinMode::Ascii, BulletinMode::Ansi}) {
      // The class switch matters only in ANSI: the four combinations cover plain, uncoloured and
      // by-class bodies, with plain run twice.
      for (const ColourSettings& colours : {ColourSettings{}, by_class}) {
        const Pass here = run_pass(mode, source, colours);
        Pass portable;
        {
          // The path is chosen inside the pass, so the run has to happen while this object lives;
          // the result is declared outside to outlast it.
          kx::testing::ScopedVectorPath one_byte_at_a_time(VectorPath::Portable);
          portable = run_pass(mode, source, colours);
        }
        ASSERT_EQ(here.bulletin, portable.bulletin) << "source " << i;
        ASSERT_EQ(here.progress, portable.progress) << "source " << i;
      }
    }
  }
}

// A source of many ranges, with topics of every kind at their starts:
// empty lines in front, a separator for a date or a title, no body, long
// lines, CR and LF alone, and behind the end-of-text byte a topic never
// read. Written in ranges on other threads, each bulletin and the progress
// are those of one pass in turn, also with reads cut short.
TEST_P(TopicPasses, WriteInRangesWhatOnePassInTurnWrites) {
  // Ranges need a second processor as well as a large source; with one, the check for reads by
  // offset below would fail.
  if (!second_processor_available()) GTEST_SKIP() << "one processor: no ranges";
  std::mt19937 random(2026);
  const char* const line_ends[] = {"\r\n", "\n", "\r"};
  std::string source;
  while (source.size() < 3 * RangeWriters::kLeastSource) {
    // Draws anew at each call, so the line ends vary within a topic too.
    const auto end = [&] { return line_ends[random() % 3]; };
    for (int empty = random() % 3; empty > 0; --empty) source += end();
    source += random() % 20 ? std::to_string(random() % 31) + ".5.94" : "/***/";
    source += end();
    if (random() % 10 == 0) source += end();
    // The source's size makes each numbered title different, so ranges written twice or in the
    // wrong order show up in the bulletin. A separator here makes a topic without a body.
    source += random() % 15 ? "Titel " + std::to_string(source.size()) : "/***/";
    source += end();
    for (int line = random() % 30; line > 0; --line) {
      const std::size_t length = random() % 8 ? random() % 90 : random() % 400;
      // "/" is among the characters but "*" is not: a body line may begin like a separator without
      // ever being one.
      for (std::size_t k = 0; k < length; ++k)
        source.push_back("Aa b1.@_@_!\x84\xC4/"[random() % 14]);
      source += end();
    }
    if (random() % 6) source += std::string("/***/") + end();
  }
  source +=
      "\x1A"
      "1.5.94\r\nNie gelesen\r\nText\r\n/***/\r\n";
  ColourSettings by_class;
  by_class.char_class_colouring = true;
  for (BulletinMode mode : {BulletinMode::Ascii, BulletinMode::Ansi}) {
    for (const ColourSettings& colours : {ColourSettings{}, by_class}) {
      // With at most 4093 bytes a read, lines and separators can lie across two reads.
      for (std::size_t at_most : {std::size_t{1} << 20, std::size_t{4093}}) {
        const Pass in_ranges =
            run_pass(mode, source, colours, {.shared = true, .at_most = at_most, .failing = ""});
        const Pass in_turn =
            run_pass(mode, source, colours, {.shared = false, .at_most = at_most, .failing = ""});
        // Makes sure that two different ways were compared; if both passes took the same one, the
        // equalities below would prove nothing.
        ASSERT_TRUE(in_ranges.in_ranges);
        ASSERT_FALSE(in_turn.in_ranges);
        ASSERT_EQ(in_ranges.bulletin.size(), in_turn.bulletin.size()) << at_most;
        // A plain truth check keeps a mismatch from printing two very large strings; the sizes
        // compared before it give the first hint.
        ASSERT_TRUE(in_ranges.bulletin == in_turn.bulletin) << at_most;
        // In ranges the workers show nothing: the calling thread counts the lines while it looks
        // for the topics, and must arrive at the same calls.
        ASSERT_EQ(in_ranges.progress, in_turn.progress) << at_most;
      }
    }
  }
}

// The same source in UTF-8, with a mark at its start and characters of
// two and three bytes: written in ranges of the file as stored, each decoded
// apart, it gives what the source in code page 437 gives in turn.
TEST(TopicReader, AUtf8SourceInRangesGivesWhatItsCp437FormGivesInTurn) {
  if (!second_processor_available()) GTEST_SKIP() << "one processor: no ranges";
  std::string cp437;
  std::string utf8 = "\xEF\xBB\xBF";
  for (int topic = 0; cp437.size() < 3 * RangeWriters::kLeastSource; ++topic) {
    const std::string date = std::to_string(topic % 28 + 1) + ".5.94\r\n";
    cp437 += date +
             "Gr\x81\xE1"
             "e " +
             std::to_string(topic) + "\r\n";
    utf8 += date +
            "Gr\xC3\xBC\xC3\x9F"
            "e " +
            std::to_string(topic) + "\r\n";
    for (int line = topic % 7; line > 0; --line) {
      cp437 += "\xDA\xC4 @_K\x94ln@_ und \x84 ist sch\x94n\r\n";
      utf8 += "\xE2\x94\x8C\xE2\x94\x80 @_K\xC3\xB6ln@_ und \xC3\xA4 ist sch\xC3\xB6n\r\n";
    }
    cp437 += "/***/\r\n";
    utf8 += "/***/\r\n";
  }
  ColourSettings by_class;
  by_class.char_class_colouring = true;
  for (BulletinMode mode : {BulletinMode::Ascii, BulletinMode::Ansi}) {
    for (const ColourSettings& colours : {ColourSettings{}, by_class}) {
      const Pass in_ranges = run_pass(
          mode, utf8, colours, {.shared = true, .at_most = 4093, .failing = "", .utf8 = true});
      const Pass in_turn =
          run_pass(mode, cp437, colours,
                   {.shared = false, .at_most = 1 << 20, .failing = "", .utf8 = false});
      ASSERT_TRUE(in_ranges.in_ranges);
      ASSERT_TRUE(in_ranges.bulletin == in_turn.bulletin);
      ASSERT_EQ(in_ranges.progress, in_turn.progress);
    }
  }
}

// A read of a range fails: the pass ends with the failure pending, and
// neither it nor the workers wait for each other forever.
TEST(TopicReader, AFailedReadOfARangeEndsThePass) {
  if (!second_processor_available()) GTEST_SKIP() << "one processor: no ranges";
  std::string source;
  while (source.size() < 4 * RangeWriters::kLeastSource)
    source += "1.1.94\r\nTitel\r\n" + std::string(70, 'a') + "\r\n/***/\r\n";
  for (BulletinMode mode : {BulletinMode::Ascii, BulletinMode::Ansi}) {
    const Pass pass =
        run_pass(mode, source, {},
                 {.shared = true, .at_most = std::size_t{1} << 20, .failing = "read at news.txt"});
    // A failure met in a worker's part has to arrive in the status of the source the pass was
    // given.
    EXPECT_EQ(pass.failure, EIO);
    // The second run has no failing reads and gives the full length; the failed bulletin must be
    // shorter.
    EXPECT_LT(pass.bulletin.size(), run_pass(mode, source).bulletin.size());
  }
}

}  // namespace
}  // namespace kx::news
