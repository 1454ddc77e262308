#pragma once

namespace orvane {

// Windows: Sleep(1) lasts a whole scheduler tick, about 15.6 ms, unless the timer resolution
// is raised; that would make every reply late by a tick. It is raised to a millisecond while
// an object of this class lives, so only while a wait runs.
class FineSleeps {
 public:
  FineSleeps();
  FineSleeps(const FineSleeps&) = delete;
  FineSleeps& operator=(const FineSleeps&) = delete;
  ~FineSleeps();

 private:
  bool raised_;
};

}  // namespace orvane
