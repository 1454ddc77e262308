/*
 * Implements a serial device for tests on virtual time. Each byte written advances the clock by
 * kByteTimeMs and goes to the unit's line through the panel line end. Reads take what that end
 * holds at the current virtual time. Stray bytes are delivered into the line end on open, purge,
 * discard, read and wait, each stamped with its own due time. Written bytes are collected up to
 * each carriage return, so a command listed as unanswered can be recognised.
 */
#include "tests/support/fake_serial_device.h"

#include <algorithm>
#include <optional>

namespace orvane::test {

void FakeSerialDevice::SetBusy(const std::string& name, bool busy) {
  if (busy) {
    busy_.insert(name);
  } else {
    busy_.erase(name);
  }
}

OpenError FakeSerialDevice::Open(const std::string& path) {
  // Only one port can be open at once, and a second Open reports busy without setting a detail.
  if (open_) return OpenError::kBusy;
  if (!ports_.contains(path)) {
    last_detail_ = path + ": no such device";
    return OpenError::kNotFound;
  }
  if (busy_.contains(path)) {
    last_detail_ = path + ": held by another program";
    return OpenError::kBusy;
  }
  ArriveStrayBytes();
  end_.Open(clock_.NowMs());
  open_ = true;
  open_name_ = path;
  ++open_count_;
  return OpenError::kNone;
}

void FakeSerialDevice::Close() {
  // Clearing command_ drops a half-written command, so after reopening the unanswered check starts
  // from a fresh command.
  open_ = false;
  command_.clear();
  open_name_.clear();
  end_.Close();
}

void FakeSerialDevice::Purge() {
  ++purge_count_;
  ArriveStrayBytes();
  end_.DiscardArrived(clock_.NowMs());
}

void FakeSerialDevice::DiscardInput() {
  ArriveStrayBytes();
  end_.DiscardArrived(clock_.NowMs());
}

bool FakeSerialDevice::WriteByte(std::uint8_t byte) {
  if (!open_) {
    // Counted so that a test can check that nothing was written while closed.
    ++writes_while_closed_;
    return false;
  }
  if (hung_up || fail_writes) return false;
  // The clock moves before each byte is handed over, so writing "uu\r" moves it 3 ms.
  clock_.Advance(kByteTimeMs);
  if (byte != '\r') {
    command_.push_back(static_cast<char>(byte));
    end_.Write(byte, clock_.NowMs());
    return true;
  }
  // The line answers with the faults in force when the carriage return arrives.
  const bool was_silent = line_.Faults().silent;
  if (unanswered.contains(command_)) line_.Faults().silent = true;
  end_.Write(byte, clock_.NowMs());
  // Silence is restored at once, so only this command goes unanswered and a silent fault set by
  // the test stays as it was.
  line_.Faults().silent = was_silent;
  command_.clear();
  return true;
}

ReadResult FakeSerialDevice::ReadByte(std::uint8_t& byte) {
  if (!open_ || hung_up) return ReadResult::kFailed;
  ArriveStrayBytes();
  const std::optional<std::uint8_t> arrived = end_.Read(clock_.NowMs());
  if (!arrived) return ReadResult::kNothing;
  byte = *arrived;
  return ReadResult::kByte;
}

void FakeSerialDevice::WaitForInput(int timeout_ms) {
  // A negative time-out counts as zero.
  const std::int64_t deadline = clock_.NowMs() + std::max(timeout_ms, 0);
  if (!open_ || hung_up) {
    clock_.AdvanceTo(deadline);
    return;
  }
  ArriveStrayBytes();
  std::int64_t next = deadline;
  // The clock moves to the earliest of the deadline, the unit's next byte and the next stray byte:
  // with a deadline at 50, a unit byte at 12 and a stray byte at 30, it moves to 12.
  if (const auto input = end_.InputTime(clock_.NowMs())) next = std::min(next, *input);
  if (next_stray_ms_) next = std::min(next, *next_stray_ms_);
  clock_.AdvanceTo(next);
}

void FakeSerialDevice::SendStrayBytes(std::int64_t first_ms, int period_ms) {
  next_stray_ms_ = first_ms;
  stray_period_ms_ = period_ms;
}

void FakeSerialDevice::ArriveStrayBytes() {
  const std::int64_t now = clock_.NowMs();
  while (next_stray_ms_ && *next_stray_ms_ <= now) {
    // Each stray byte is stamped with its due time, not now: with first 10, period 5 and now 22,
    // bytes arrive stamped 10, 15 and 20, and the next is due at 25.
    end_.Arrive(static_cast<std::uint8_t>(kStrayByte), *next_stray_ms_);
    *next_stray_ms_ += stray_period_ms_;
  }
}

}  // namespace orvane::test
