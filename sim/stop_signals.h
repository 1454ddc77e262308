#pragma once

#include <signal.h>

#include "base/unique_fd.h"

namespace orvane {

// Turns SIGINT, SIGTERM and SIGHUP into input on a pipe that a poll loop watches along with its
// other descriptors, so a signal that arrives just before the loop goes to sleep is not missed.
// SIGPIPE is ignored while it exists: a reader that went away is not a reason to die without
// cleaning up. One instance at a time; the previous handlers come back when it goes.
class StopSignals {
 public:
  StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  ~StopSignals();

  // False when the pipe could not be made; the signals then keep their default effect.
  bool Valid() const { return read_end_.Valid(); }
  // Readable once a stop signal has arrived.
  int Fd() const { return read_end_.Get(); }

 private:
  UniqueFd read_end_;
  UniqueFd write_end_;
  struct sigaction previous_int_ {};
  struct sigaction previous_term_ {};
  struct sigaction previous_hup_ {};
  struct sigaction previous_pipe_ {};
};

}  // namespace orvane
