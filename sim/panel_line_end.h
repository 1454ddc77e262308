#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "sim/unit_line.h"

namespace orvane {

// The panel's end of the simulated unit's line when both are in one process: what the panel
// writes reaches the unit's line, and the unit's replies arrive as they fall due. It knows no
// clock: time comes in with every call, so that the panel's device reads it on the steady clock
// and the tests' fake device on a virtual one.
class PanelLineEnd {
 public:
  explicit PanelLineEnd(UnitLine& line) : line_(line) {}

  // The port is opened: whatever the unit sent while nobody had it open is lost, as on a real
  // line.
  void Open(std::int64_t now_ms);
  // Nothing that has arrived is kept for the next one to open the port.
  void Close() { received_.clear(); }
  void Write(std::uint8_t byte, std::int64_t now_ms) { line_.Receive(byte, now_ms); }
  // The first byte that has arrived by now_ms, if any.
  std::optional<std::uint8_t> Read(std::int64_t now_ms);
  // A byte that reached the panel's end at at_ms from elsewhere than the unit: noise on the
  // line, among the unit's bytes by when each arrived.
  void Arrive(std::uint8_t byte, std::int64_t at_ms) {
    CollectDue(at_ms);
    received_.push_back(byte);
  }
  // Drops what has arrived by now_ms; bytes still on their way are read by whoever waits next.
  void DiscardArrived(std::int64_t now_ms);
  // When there is input to read: now_ms when some has arrived, else when the unit's next reply
  // byte is due; nothing while the unit owes none.
  std::optional<std::int64_t> InputTime(std::int64_t now_ms);

 private:
  void CollectDue(std::int64_t now_ms);

  UnitLine& line_;
  std::deque<std::uint8_t> received_;
};

}  // namespace orvane
