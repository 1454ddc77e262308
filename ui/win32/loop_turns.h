#pragma once

#include <utility>

namespace orvane {

// The bookkeeping of a modal dialog loop's idle call, apart from the queue it is run on: the
// idle call is due once a message of the loop has been handled, and is taken only when no
// step runs and no box waits on the operator. Plain C++, so that it is tested without windows.
class LoopTurns {
 public:
  // kLoop: a message that the loop itself handled (a click, a key, a tick, a menu command).
  // kNested: a notification raised from inside a handler, or a box's own loop; it only holds
  // the idle call off while it runs.
  enum class Origin { kLoop, kNested };

  template <typename Step>
  decltype(auto) Run(Origin origin, Step&& step) {
    ++depth_;
    if (origin == Origin::kLoop) idle_due_ = true;
    const Leave leave{depth_};
    return std::forward<Step>(step)();
  }

  // A box or menu that waits on the operator, run as a nested step.
  template <typename Step>
  decltype(auto) RunOperatorLoop(Step&& step) {
    ++operator_loops_;
    const Leave leave{operator_loops_};
    return Run(Origin::kNested, std::forward<Step>(step));
  }

  bool InOperatorLoop() const { return operator_loops_ > 0; }

  // Called by the loop when its queue is empty: true, once, when the idle call is to be made
  // now.
  bool TakeIdleTurn() {
    if (!idle_due_ || depth_ > 0 || operator_loops_ > 0) return false;
    idle_due_ = false;
    return true;
  }

 private:
  struct Leave {
    int& count;
    ~Leave() { --count; }
  };

  int depth_ = 0;
  int operator_loops_ = 0;
  bool idle_due_ = false;
};

}  // namespace orvane
