#pragma once

#include <cstdint>

#include "base/clock.h"

namespace orvane::test {

// Time that moves only when a test or a fake device moves it, so seconds of waiting cost none.
class VirtualClock final : public Clock {
 public:
  std::int64_t NowMs() override { return now_ms_; }
  void Advance(std::int64_t ms) { now_ms_ += ms; }
  void AdvanceTo(std::int64_t ms) {
    if (ms > now_ms_) now_ms_ = ms;
  }

 private:
  std::int64_t now_ms_ = 1'000'000;
};

}  // namespace orvane::test
