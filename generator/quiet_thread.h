// Threads of the generator's own that take no signals: the program's
// handlers (which remove unfinished files) run on the thread that holds the
// signals back where it must, and never on one of these.
#pragma once

#include <pthread.h>

#include <csignal>
#include <thread>
#include <utility>

namespace kx::news {

// Starts work on a new thread with every signal blocked; throws as
// std::thread does when the system has no thread to give.
template <class Work>
std::thread thread_without_signals(Work work) {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    std::thread thread(std::move(work));
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return thread;
  } catch (...) {
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    throw;
  }
}

}  // namespace kx::news
