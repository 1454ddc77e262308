#include "sim/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

namespace orvane {

namespace {

volatile sig_atomic_t stop_pipe_write_end = -1;

void WakeOnSignal(int) {
  const char signalled = 1;
  // A full pipe already holds a wake-up; nothing else can be done in a handler anyway.
  [[maybe_unused]] const auto written = ::write(stop_pipe_write_end, &signalled, 1);
}

}  // namespace

StopSignals::StopSignals() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  read_end_.Reset(ends[0]);
  write_end_.Reset(ends[1]);
  stop_pipe_write_end = ends[1];
  struct sigaction wake {};
  wake.sa_handler = WakeOnSignal;
  sigemptyset(&wake.sa_mask);
  ::sigaction(SIGINT, &wake, &previous_int_);
  ::sigaction(SIGTERM, &wake, &previous_term_);
  // A closed terminal: the unit's link and device go as on any other stop.
  ::sigaction(SIGHUP, &wake, &previous_hup_);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &previous_pipe_);
}

StopSignals::~StopSignals() {
  if (!Valid()) return;
  ::sigaction(SIGINT, &previous_int_, nullptr);
  ::sigaction(SIGTERM, &previous_term_, nullptr);
  ::sigaction(SIGHUP, &previous_hup_, nullptr);
  ::sigaction(SIGPIPE, &previous_pipe_, nullptr);
  stop_pipe_write_end = -1;
}

}  // namespace orvane
