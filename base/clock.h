#pragma once

#include <chrono>
#include <cstdint>

namespace orvane {

// Monotonic milliseconds. Tests put a virtual clock behind it so that a unit that stays
// silent for seconds costs no real time.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t NowMs() = 0;
};

class SteadyClock final : public Clock {
 public:
  std::int64_t NowMs() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

}  // namespace orvane
