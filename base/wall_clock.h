#pragma once

#include <chrono>

namespace orvane {

// The time of day, for records that people read beside other logs. Kept apart from Clock,
// which measures intervals and must not jump when the system's time is set.
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual std::chrono::system_clock::time_point Now() = 0;
};

class SystemWallClock final : public WallClock {
 public:
  std::chrono::system_clock::time_point Now() override { return std::chrono::system_clock::now(); }
};

}  // namespace orvane
