/*
 * Runs bulletins through BulletinSplitter in pieces of several sizes and checks that preamble,
 * topics and footer come out apart and complete. The bulletins in the first test are real output:
 * bulletins() runs the kx-news binary on a given news text and configuration and reads back the
 * two files it writes. split() then feeds such a text to a splitter and gathers the pieces by
 * part, checking their order as they arrive. The second test covers input without topics, some of
 * it written by hand.
 */
#include "topics/bulletin_topics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/files.h"

namespace kx::topics {
namespace {

struct Split {
  std::string preamble;
  std::vector<std::string> topics;
  std::string footer;
  std::string joined;  // every piece in order: the bulletin again
};

// Cuts the bulletin into pieces of chunk bytes, which must be above zero or the loop would not
// advance. A failed ASSERT_EQ in the sink leaves only the sink's current call, so split() goes on
// and still returns what it has.
Split split(std::string_view bulletin, std::size_t chunk) {
  Split parts;
  BulletinSplitter splitter([&parts](BulletinPart part, std::size_t topic, std::string_view bytes) {
    parts.joined += bytes;
    if (part == BulletinPart::Preamble) {
      EXPECT_TRUE(parts.topics.empty()) << "preamble after a topic";
      parts.preamble += bytes;
    } else if (part == BulletinPart::Topic) {
      EXPECT_TRUE(parts.footer.empty()) << "topic after the footer";
      // A number equal to the count so far opens the next topic: topic 0 finds an empty list,
      // which grows to one, and 0 + 1 matches its size. A skipped number, or a return to an
      // earlier topic, fails the check that follows.
      if (topic == parts.topics.size()) parts.topics.emplace_back();
      ASSERT_EQ(topic + 1, parts.topics.size());
      parts.topics.back() += bytes;
    } else {
      parts.footer += bytes;
    }
  });
  for (std::size_t at = 0; at < bulletin.size(); at += chunk)
    splitter.feed(bulletin.substr(at, chunk));
  // Must come before the results are compared, as lines still held back would otherwise be missing
  // from joined and from their part.
  splitter.finish();
  EXPECT_EQ(splitter.topics(), parts.topics.size());
  return parts;
}

// Both bulletins as kx-news writes them for news and configuration.
std::pair<std::string, std::string> bulletins(const std::string& news, const std::string& config) {
  testing::ScratchFolder folder;
  folder.write("news.txt", news);
  if (!config.empty()) folder.write("KX-News.CFG", config);
  testing::ScopedCurrentFolder inside(folder.path());
  // The program finds its input and leaves its output in the current folder, so news.txt is
  // written first and the folder change has to last until the run is over.
  const auto run = testing::run_to_end({KX_NEWS_BINARY});
  EXPECT_EQ(run.status, 0) << run.output;
  return {folder.read("News.Asc"), folder.read("News.Ans")};
}

const std::string kNews =
    "12.05.94\r\nErstes\r\nDie @_Mailbox@_ ist offen.\r\n\r\n"
    // A body line that looks like the top of a header box, and one like the footer.
    "    \xDA\xC4\xC4 kein Kasten\r\n \r\n/***/\r\n"
    "13.05.94\r\nOhne Text\r\n/***/\r\n"
    "14.05.94\r\nDrittes\r\n" +
    std::string(300, 'x') +
    "\r\nEnde\r\n/***/\r\n"
    "15.05.94\r\nLetztes ohne Text\r\n";

TEST(BulletinSplitter, FindsEveryTopicOfBothBulletinsInAnyColouring) {
  for (const std::string config : {"", "COLOR=ON\r\n", "TEXTFARBE== WEISS\r\n"}) {
    const auto [ascii, ansi] = bulletins(kNews, config);
    for (const bool is_ascii : {true, false}) {
      const std::string& bulletin = is_ascii ? ascii : ansi;
      // Pieces of one byte break each line end and colour sequence across calls, while 4096 puts
      // many lines into one call; the result must not depend on it.
      for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
        const Split parts = split(bulletin, chunk);
        SCOPED_TRACE(config + (is_ascii ? " ascii" : " ansi") + " chunk " + std::to_string(chunk));
        EXPECT_EQ(parts.joined, bulletin);
        // The look-alike box line in the first entry would make this five if it were taken for a
        // header. The check has to stop the test on failure because topics 0 and 2 are indexed
        // below.
        ASSERT_EQ(parts.topics.size(), 4u);
        EXPECT_EQ(parts.preamble, is_ascii ? "\x02\x0C\r\n" : "\x1B[40m\x1B[2J");
        for (const std::string& topic : parts.topics) {
          EXPECT_TRUE(topic.starts_with(is_ascii ? "      \xDA" : "\x1B[1;34m      \xDA")) << topic;
        }
        EXPECT_NE(parts.topics[0].find("\xDA\xC4\xC4"), std::string::npos);
        EXPECT_NE(parts.topics[2].find(std::string(200, 'x')), std::string::npos);
        EXPECT_TRUE(parts.footer.starts_with(is_ascii ? " \r\n \xDA\xC4" : "\x1B[255D\x1B[40m\r\n"))
            << parts.footer;
        EXPECT_TRUE(parts.footer.ends_with("\x01\r\n"));
      }
    }
  }
}

TEST(BulletinSplitter, ABulletinWithoutTopicsIsAllPreambleAndFooter) {
  const auto [ascii, ansi] = bulletins("\r\n\r\n", "");
  EXPECT_EQ(split(ascii, 5).topics.size(), 0u);
  EXPECT_EQ(split(ansi, 5).topics.size(), 0u);
  EXPECT_EQ(split(ansi, 5).preamble, "\x1B[40m\x1B[2J");

  // Not written by kx-news: one long preamble, nothing else.
  const std::string other =
      "Hallo\r\n      \xDA\xC4 fast ein Kasten\r\n  \xC4\xC4\xC4\xC4\xB4 \r\nx\r\n";
  // Lines that come close to a header box must come out again as preamble, unchanged and in their
  // old place.
  const Split parts = split(other, 3);
  EXPECT_TRUE(parts.topics.empty());
  EXPECT_EQ(parts.preamble, other);
  EXPECT_EQ(split(std::string(100000, 'y'), 4096).preamble.size(), 100000u);
}

}  // namespace
}  // namespace kx::topics
