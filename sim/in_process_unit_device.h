#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "base/clock.h"
#include "link/serial_device.h"
#include "sim/panel_line_end.h"
#include "sim/unit_line.h"

namespace orvane {

// The simulated unit's port in the process that runs the unit, so that no thread need serve
// it: the unit moves on only when the panel writes, reads or waits, on `clock`. Waiting for
// input lasts until the unit's next reply byte is due or the deadline has come, whichever is
// first, and hands that time to `sleep_until`: the panel's steady clock sleeps until then, a
// test's virtual clock moves there. The line's faults (silence, delay, split replies, pace)
// come from the unit's line as they are when each carriage return arrives.
class InProcessUnitDevice final : public SerialDevice {
 public:
  // Returns once `clock` reads at least `ms`.
  using SleepUntil = std::function<void(std::int64_t ms)>;

  InProcessUnitDevice(UnitLine& line, Clock& clock, SleepUntil sleep_until)
      : end_(line), clock_(clock), sleep_until_(std::move(sleep_until)) {}

  OpenError Open(const std::string& path) override;
  void Close() override;
  bool ReadLineSettings() override { return open_; }
  bool WriteLineSettings() override { return open_; }
  bool ReadTimeouts() override { return open_; }
  bool WriteTimeouts() override { return open_; }
  void Purge() override { end_.DiscardArrived(clock_.NowMs()); }
  void DiscardInput() override { end_.DiscardArrived(clock_.NowMs()); }
  bool WriteByte(std::uint8_t byte) override;
  ReadResult ReadByte(std::uint8_t& byte) override;
  void WaitForInput(int timeout_ms) override;
  // The unit's port always opens.
  std::string LastOpenDetail() const override { return {}; }

 private:
  PanelLineEnd end_;
  Clock& clock_;
  SleepUntil sleep_until_;
  bool open_ = false;
};

}  // namespace orvane
