/*
 * Runs the descriptor functions on real pipes, files, folders and a FIFO, so that the kernel
 * supplies the errors and flags they must deal with. Each failure is provoked by something that
 * gives one known error number.
 */
#include "common/descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "testing/files.h"
#include "testing/pipe.h"

namespace kx {
namespace {

TEST(Descriptor, ClosesWhatItOwnsOnce) {
  testing::Pipe pipe;
  const int fd = dup(pipe.write_end());
  {
    Descriptor owner(fd);
    Descriptor moved(std::move(owner));
    EXPECT_FALSE(owner.valid());
    EXPECT_EQ(moved.get(), fd);
  }
  // F_GETFD fails on a closed number, so the end of the block has closed fd.
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
  Descriptor closed(dup(pipe.write_end()));
  EXPECT_EQ(closed.close(), 0);
  // The first close left -1 behind, and closing an empty descriptor counts as success.
  EXPECT_EQ(closed.close(), 0);
}

TEST(WriteAll, WritesEverythingOrSaysWhyNot) {
  testing::Pipe pipe(O_NONBLOCK);
  EXPECT_EQ(write_all(pipe.write_end(), "all of it"), 0);
  EXPECT_EQ(pipe.drain(), "all of it");

  // Linux answers each write to /dev/full with ENOSPC, as a full disk would.
  Descriptor full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  EXPECT_EQ(write_all(full.get(), "x"), ENOSPC);

  // With the default action, SIGPIPE would end the test process before write could return EPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  pipe.close_read();
  EXPECT_EQ(write_all(pipe.write_end(), "nobody"), EPIPE);
}

TEST(ReadPieces, HandsOnTheFileUntilTakeStopsOrSaysWhyNot) {
  testing::ScratchFolder folder;
  // More than three pieces of 64 KiB, so the loop has to go round at least four times: 3 x 64 + 8
  // KiB.
  const std::string big(200 * 1024, 'x');
  folder.write("big", big);
  Descriptor file(::open((folder.folder() + "big").c_str(), O_RDONLY | O_CLOEXEC));
  std::string read;
  int pieces = 0;
  EXPECT_EQ(read_pieces(file.get(),
                        [&](std::string_view piece) {
                          read.append(piece);
                          return ++pieces < 100;
                        }),
            0);
  EXPECT_EQ(read, big);
  // The first run left the file at its end, where a second one would get no piece at all.
  ASSERT_EQ(::lseek(file.get(), 0, SEEK_SET), 0);
  pieces = 0;
  EXPECT_EQ(read_pieces(file.get(), [&](std::string_view) { return ++pieces < 2; }), 0);
  EXPECT_EQ(pieces, 2) << "no piece after take said no";

  Descriptor folder_fd(::open(folder.folder().c_str(), O_RDONLY | O_CLOEXEC));
  // A folder can be opened for reading, but read itself fails on it, which reaches the error path
  // after a good open.
  EXPECT_EQ(read_pieces(folder_fd.get(), [](std::string_view) { return true; }), EISDIR);
}

TEST(OpenWithoutBlocking, AFifoWithoutWriterOpensAtOnceInBlockingMode) {
  testing::ScratchFolder folder;
  const std::string fifo = (folder.path() / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int error = 0;
  // A plain blocking open would wait here for a writer that never comes.
  Descriptor fd = open_without_blocking(fifo, O_RDONLY, error);
  ASSERT_TRUE(fd.valid()) << error;
  EXPECT_EQ(fcntl(fd.get(), F_GETFL) & O_NONBLOCK, 0);
  EXPECT_NE(fcntl(fd.get(), F_GETFD) & FD_CLOEXEC, 0);

  Descriptor missing = open_without_blocking(folder.folder() + "missing", O_RDONLY, error);
  EXPECT_FALSE(missing.valid());
  EXPECT_EQ(error, ENOENT);
}

}  // namespace
}  // namespace kx
