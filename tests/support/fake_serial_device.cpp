#include "tests/support/fake_serial_device.h"

#include <algorithm>

namespace orvane::test {

void FakeSerialDevice::SetBusy(const std::string& name, bool busy) {
  if (busy) {
    busy_.insert(name);
  } else {
    busy_.erase(name);
  }
}

OpenError FakeSerialDevice::Open(const std::string& path) {
  if (open_) return OpenError::kBusy;
  if (!ports_.contains(path)) {
    last_detail_ = path + ": no such device";
    return OpenError::kNotFound;
  }
  if (busy_.contains(path)) {
    last_detail_ = path + ": held by another program";
    return OpenError::kBusy;
  }
  // Whatever the unit sent while nobody had the port open is lost, as on a real line.
  line_.TakeOutput(clock_.NowMs());
  open_ = true;
  open_name_ = path;
  ++open_count_;
  return OpenError::kNone;
}

void FakeSerialDevice::Close() {
  open_ = false;
  command_.clear();
  open_name_.clear();
  received_.clear();
}

void FakeSerialDevice::Purge() {
  ++purge_count_;
  CollectDueOutput();
  received_.clear();
}

void FakeSerialDevice::DiscardInput() {
  // Only what has arrived by now: bytes still on their way are read by whoever waits next.
  CollectDueOutput();
  received_.clear();
}

bool FakeSerialDevice::WriteByte(std::uint8_t byte) {
  if (!open_) {
    ++writes_while_closed_;
    return false;
  }
  if (hung_up || fail_writes) return false;
  clock_.Advance(kByteTimeMs);
  if (byte != '\r') {
    command_.push_back(static_cast<char>(byte));
    line_.Receive(byte, clock_.NowMs());
    return true;
  }
  // The line answers with the faults in force when the carriage return arrives.
  const bool was_silent = line_.Faults().silent;
  if (unanswered.contains(command_)) line_.Faults().silent = true;
  line_.Receive(byte, clock_.NowMs());
  line_.Faults().silent = was_silent;
  command_.clear();
  return true;
}

ReadResult FakeSerialDevice::ReadByte(std::uint8_t& byte) {
  if (!open_ || hung_up) return ReadResult::kFailed;
  CollectDueOutput();
  if (received_.empty()) return ReadResult::kNothing;
  byte = received_.front();
  received_.pop_front();
  return ReadResult::kByte;
}

void FakeSerialDevice::WaitForInput(int timeout_ms) {
  const std::int64_t deadline = clock_.NowMs() + std::max(timeout_ms, 0);
  if (!open_ || hung_up) {
    clock_.AdvanceTo(deadline);
    return;
  }
  CollectDueOutput();
  if (!received_.empty()) return;
  const auto next = line_.NextOutputTime();
  clock_.AdvanceTo(next ? std::min(*next, deadline) : deadline);
}

void FakeSerialDevice::CollectDueOutput() {
  for (const char c : line_.TakeOutput(clock_.NowMs())) {
    received_.push_back(static_cast<std::uint8_t>(c));
  }
}

}  // namespace orvane::test
