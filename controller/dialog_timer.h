#pragma once

#include "ui/window.h"

namespace orvane {

// A timer of the dialog's window and whether it runs. Start and Stop may be repeated: a
// procedure called from another finds the timer as the outer one left it and does not disturb
// its rhythm.
class DialogTimer {
 public:
  DialogTimer(Window& window, int timer_id, int period_ms)
      : window_(window), timer_id_(timer_id), period_ms_(period_ms) {}

  // Starts the timer unless it runs.
  void Start();
  // Starts it afresh, running or not: the next tick comes a full period from now.
  void Restart();
  // Starts it afresh with its next tick `ms` from now, for a tick due sooner than a full
  // period; the ticks after it come a full period apart, whether or not that tick brought a
  // procedure that started the timer again.
  void NextTickIn(int ms);
  // Stops the timer if it runs.
  void Stop();
  bool IsRunning() const { return running_; }
  // Told of each tick: the tick after a shortened one comes a full period later.
  void Ticked();

 private:
  Window& window_;          // the dialog window the timer belongs to
  const int timer_id_;      // the identifier its ticks arrive with
  const int period_ms_;     // the time between ticks
  bool running_ = false;    // started and not stopped since
  bool shortened_ = false;  // runs with the shorter delay of NextTickIn
};

}  // namespace orvane
