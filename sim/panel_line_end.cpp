/*
 * Moves the unit's reply bytes into a queue once their time has come, on every call that reads,
 * discards or asks when input is due.
 */
#include "sim/panel_line_end.h"

namespace orvane {

void PanelLineEnd::Open(std::int64_t now_ms) {
  // Taking the output due by now throws away what the unit sent while the port was closed.
  line_.TakeOutput(now_ms);
  received_.clear();
}

std::optional<std::uint8_t> PanelLineEnd::Read(std::int64_t now_ms) {
  CollectDue(now_ms);
  if (received_.empty()) return std::nullopt;
  const std::uint8_t byte = received_.front();
  received_.pop_front();
  return byte;
}

void PanelLineEnd::DiscardArrived(std::int64_t now_ms) {
  CollectDue(now_ms);
  received_.clear();
}

std::optional<std::int64_t> PanelLineEnd::InputTime(std::int64_t now_ms) {
  CollectDue(now_ms);
  if (!received_.empty()) return now_ms;
  return line_.NextOutputTime();
}

void PanelLineEnd::CollectDue(std::int64_t now_ms) {
  for (const char c : line_.TakeOutput(now_ms)) received_.push_back(static_cast<std::uint8_t>(c));
}

}  // namespace orvane
