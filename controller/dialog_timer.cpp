/*
 * Each call starts or stops the window's timer and updates the running and shortened flags, so a
 * Start after NextTickIn keeps the shorter tick.
 */
#include "controller/dialog_timer.h"

namespace orvane {

void DialogTimer::Start() {
  if (!running_) Restart();
}

void DialogTimer::Restart() {
  window_.StartTimer(timer_id_, period_ms_);
  running_ = true;
  shortened_ = false;
}

void DialogTimer::NextTickIn(int ms) {
  window_.StartTimer(timer_id_, ms);
  running_ = true;
  shortened_ = true;
}

void DialogTimer::Stop() {
  if (!running_) return;
  window_.StopTimer(timer_id_);
  running_ = false;
  shortened_ = false;
}

void DialogTimer::Ticked() {
  // Restarting after a shortened tick puts the later ticks a full period apart again.
  if (shortened_ && running_) Restart();
}

}  // namespace orvane
