/*
 * Checks the form of a log line with fixed times, then appends to real files and to targets that
 * are no regular file. Refusals are judged by what append() returns, the reason in last_error()
 * and the count of lost lines.
 */
#include "module_host/host_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>

#include "testing/files.h"

namespace kx::host {
namespace {

using kx::testing::ScopedTimeZone;
using kx::testing::ScratchFolder;

TEST(FormatLogLine, StampsOneLineInLocalTime) {
  ScopedTimeZone zone("UTC");
  EXPECT_EQ(format_log_line(kx::testing::utc_time(2024, 3, 1, 9, 5, 7), 0,
                            "KX-ND : Unable to find file News.a??. Program abortet."),
            "2024-03-01 09:05:07 [0] KX-ND : Unable to find file News.a??. Program abortet.\n");
  // A message cannot start a line of its own; CP437 bytes stay.
  EXPECT_EQ(format_log_line(0, 2, "eins\nzwei\r\x1B[2J f\x81r"),
            "1970-01-01 00:00:00 [2] eins zwei  [2J f\x81r\n");
}

TEST(HostLog, AppendsLinesAndSaysWhenItCannot) {
  ScratchFolder folder;
  HostLog log(folder.folder() + "pex-host.log");
  ASSERT_TRUE(log.append(0, "first"));
  ASSERT_TRUE(log.append(0, "second"));
  EXPECT_EQ(log.lost_lines(), 0);
  const std::string text = kx::testing::read_file(folder.path() / "pex-host.log");
  // append() stamps the current time, so only the shape of the stamp can be matched.
  EXPECT_TRUE(std::regex_match(text, std::regex("[0-9-]{10} [0-9:]{8} \\[0\\] first\n"
                                                "[0-9-]{10} [0-9:]{8} \\[0\\] second\n")))
      << text;

  // The file is created when missing, but its folder is not.
  HostLog under_missing_folder(folder.folder() + "missing/pex-host.log");
  EXPECT_FALSE(under_missing_folder.append(0, "lost"));
  EXPECT_FALSE(under_missing_folder.last_error().message.empty());
  HostLog into_folder(folder.folder());
  EXPECT_FALSE(into_folder.append(0, "lost"));
  // This device opens for writing, so it is the check after opening that refuses it, before
  // anything is written.
  HostLog full_device("/dev/full");
  EXPECT_FALSE(full_device.append(0, "lost"));
  EXPECT_EQ(full_device.last_error().message, "not a regular file");
  // A second failure on the same log shows that lost lines add up.
  EXPECT_FALSE(full_device.append(0, "lost"));
  EXPECT_EQ(full_device.lost_lines(), 2);
}

// The two cases take different ways to the same message: without a reader the non-blocking open
// fails with ENXIO, with one it succeeds and the file type is refused.
TEST(HostLog, AFifoIsRefusedAtOnceWithOrWithoutAReader) {
  ScratchFolder folder;
  const std::string fifo = folder.folder() + "pex-host.log";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  HostLog log(fifo);
  EXPECT_FALSE(log.append(0, "lost"));
  EXPECT_EQ(log.last_error().message, "not a regular file");
  // Non-blocking, or the test would wait here for a writer.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_FALSE(log.append(0, "lost"));
  EXPECT_EQ(log.last_error().message, "not a regular file");
  char byte;
  // Zero means end of file: the log has closed its end and left no byte in the FIFO.
  EXPECT_EQ(::read(reader, &byte, 1), 0);
  ::close(reader);
}

}  // namespace
}  // namespace kx::host
