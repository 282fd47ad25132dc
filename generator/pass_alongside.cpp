#include "generator/pass_alongside.h"

#include <pthread.h>

#include <cerrno>
#include <csignal>

#include "generator/topic_pass.h"

namespace kx::news {

PassAlongside::PassAlongside(Begin begin, BulletinMode mode, SourceFile& source,
                             const ColourSettings& colours, const MonthNames& months,
                             std::uint32_t quiet_feeds, RoomGate& room)
    : room_(room), source_(borrowed(source.input()), status_), lines_(quiet_feeds), mode_(mode) {
  // The thread takes no signals: the program's handlers run on the thread
  // that holds them back where it must.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  thread_ = std::thread([this, begin = std::move(begin), mode, &colours, &months] {
    write(begin, mode, colours, months);
  });
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

PassAlongside::~PassAlongside() {
  if (!thread_.joinable()) return;
  // Its reads and writes do nothing from now on, and it waits for no
  // display.
  status_.fail(ECANCELED);
  lines_.stop();
  room_.open();
  thread_.join();
}

void PassAlongside::write(const Begin& begin, BulletinMode mode, const ColourSettings& colours,
                          const MonthNames& months) {
  failure_ = begin(status_, bulletin_, room_);
  if (!failure_) write_topic_pass(mode, source_, *bulletin_, colours, lines_, months);
  lines_.end();
}

Checked PassAlongside::finish(ConsoleProgress& progress, std::unique_ptr<BulletinFile>& bulletin) {
  room_.open();
  {
    LineCounter<ConsoleProgress> lines(progress, mode_);
    lines_.tell_until_end(lines);
  }
  thread_.join();
  if (failure_) return failure_;
  bulletin = std::move(bulletin_);
  return std::nullopt;
}

}  // namespace kx::news
