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
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
  Descriptor closed(dup(pipe.write_end()));
  EXPECT_EQ(closed.close(), 0);
  EXPECT_EQ(closed.close(), 0);
}

TEST(WriteAll, WritesEverythingOrSaysWhyNot) {
  testing::Pipe pipe(O_NONBLOCK);
  EXPECT_EQ(write_all(pipe.write_end(), "all of it"), 0);
  EXPECT_EQ(pipe.drain(), "all of it");

  Descriptor full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  EXPECT_EQ(write_all(full.get(), "x"), ENOSPC);

  std::signal(SIGPIPE, SIG_IGN);
  pipe.close_read();
  EXPECT_EQ(write_all(pipe.write_end(), "nobody"), EPIPE);
}

TEST(OpenWithoutBlocking, AFifoWithoutWriterOpensAtOnceInBlockingMode) {
  testing::ScratchFolder folder;
  const std::string fifo = (folder.path() / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int error = 0;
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
