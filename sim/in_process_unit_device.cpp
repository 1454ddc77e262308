/*
 * Puts PanelLineEnd behind the SerialDevice interface, reading the clock at each call; reads and
 * writes fail while the port is closed.
 */
#include "sim/in_process_unit_device.h"

#include <algorithm>
#include <optional>

namespace orvane {

OpenError InProcessUnitDevice::Open(const std::string&) {
  end_.Open(clock_.NowMs());
  open_ = true;
  return OpenError::kNone;
}

void InProcessUnitDevice::Close() {
  open_ = false;
  end_.Close();
}

bool InProcessUnitDevice::WriteByte(std::uint8_t byte) {
  if (!open_) return false;
  end_.Write(byte, clock_.NowMs());
  return true;
}

ReadResult InProcessUnitDevice::ReadByte(std::uint8_t& byte) {
  if (!open_) return ReadResult::kFailed;
  const std::optional<std::uint8_t> arrived = end_.Read(clock_.NowMs());
  if (!arrived) return ReadResult::kNothing;
  byte = *arrived;
  return ReadResult::kByte;
}

void InProcessUnitDevice::WaitForInput(int timeout_ms) {
  const std::int64_t now_ms = clock_.NowMs();
  // A negative timeout waits no time: with timeout_ms -5 at now 100 the deadline is 100, and
  // nothing sleeps.
  const std::int64_t deadline = now_ms + std::max(timeout_ms, 0);
  const std::optional<std::int64_t> input = open_ ? end_.InputTime(now_ms) : std::nullopt;
  const std::int64_t until = input ? std::min(*input, deadline) : deadline;
  // When input has already arrived, InputTime returns now_ms, so nothing sleeps.
  if (until > now_ms) sleep_until_(until);
}

}  // namespace orvane
