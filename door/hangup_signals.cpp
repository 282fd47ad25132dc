/*
 * Turns hangup signals into a recorded number and a byte in a pipe that a waiting loop can watch.
 * The first signal also starts an alarm, whose handler restores the line modes and ends the
 * process if the normal shutdown takes too long. The state is global because handlers get no
 * object, so two HangupSignals must not live at once.
 */
#include "door/hangup_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "door/line_mode.h"

namespace kx::door {

namespace {

constexpr int kSignals[] = {SIGHUP, SIGTERM, SIGINT};
constexpr unsigned kWatchdogSeconds = 2;
// The status of a run that did not end its own way.
constexpr int kWatchdogStatus = 1;

int g_wake[2] = {-1, -1};
volatile sig_atomic_t g_signal = 0;
struct sigaction g_previous[3];
struct sigaction g_previous_alarm;

extern "C" void note_hangup(int signal_number) {
  const int saved_errno = errno;
  // Later signals still write a wake byte but do not restart the alarm, so they cannot put off the
  // deadline.
  if (g_signal == 0) {
    g_signal = signal_number;
    alarm(kWatchdogSeconds);
  }
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(g_wake[1], &byte, 1);
  errno = saved_errno;
}

extern "C" void watchdog(int) {
  restore_line_modes_now();
  _exit(kWatchdogStatus);
}

sigset_t hangup_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kSignals) sigaddset(&set, signal_number);
  return set;
}

}  // namespace

void hold_hangup_signals() {
  const sigset_t set = hangup_set();
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

void let_hangup_signals_through() {
  const sigset_t set = hangup_set();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

HangupSignals::HangupSignals() {
  g_signal = 0;
  // Non-blocking, so a full pipe cannot stall the handler.
  if (pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  struct sigaction action = {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = watchdog;
  sigaction(SIGALRM, &action, &g_previous_alarm);
  action.sa_handler = note_hangup;
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &g_previous[i]);
  // Unblocked last, so a signal held until now meets the new handlers.
  let_hangup_signals_through();
}

HangupSignals::~HangupSignals() {
  // Blocked before the pipe closes, so no handler writes to a closed descriptor; the signals stay
  // blocked afterwards.
  hold_hangup_signals();
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  alarm(0);
  sigaction(SIGALRM, &g_previous_alarm, nullptr);
  for (int& fd : g_wake) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

int HangupSignals::wake_fd() const { return g_wake[0]; }

int HangupSignals::signal_number() const { return g_signal; }

}  // namespace kx::door
