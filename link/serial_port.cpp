/*
 * Wraps a SerialDevice as the unit's port: it opens it by name, applies the line format and then
 * the time-outs, and closes it. Callers run OpenPort, ApplySettings and ApplyTimeouts in that
 * order. Any failed configuration step closes the port and records which step failed.
 * MessageOfFailedStep turns that step into the operator's message. Every I/O call reaches the
 * device only while m_bPortOpen is 1.
 */
#include "link/serial_port.h"

namespace orvane {

namespace {
struct StepMessageEntry {
  PortStep step;
  PortStepMessage message;
};

// A failed read of the time-outs has no message of its own.
constexpr StepMessageEntry kStepMessages[] = {
    {PortStep::kReadLineSettings, {"GetCommState Error", "Error"}},
    {PortStep::kWriteLineSettings, {"SetCommState Error", "Error"}},
    {PortStep::kWriteTimeouts, {"StCommTimeouts function failed", "Com Port Error"}},
};
}  // namespace

// Linear search of kStepMessages; kReadTimeouts has no entry, so it yields nullopt.
std::optional<PortStepMessage> MessageOfFailedStep(PortStep step) {
  for (const StepMessageEntry& entry : kStepMessages) {
    if (entry.step == step) return entry.message;
  }
  return std::nullopt;
}

std::uint8_t CSerialPort::OpenPort(const std::string& name) {
  // Closes any device already open, so one open never leaks the previous one.
  if (m_bPortOpen) ClosePort();
  failed_step_.reset();
  if (name.empty()) {
    last_open_error_ = OpenError::kNotFound;
    last_open_detail_ = "no port is named";
    return 0;
  }
  last_open_error_ = device_.Open(name);
  m_bPortOpen = last_open_error_ == OpenError::kNone ? 1 : 0;
  last_open_detail_ = m_bPortOpen ? std::string() : device_.LastOpenDetail();
  return m_bPortOpen;
}

std::uint8_t CSerialPort::ApplySettings() {
  // A closed port counts as a failed read of the line settings and never reaches the device.
  if (!m_bPortOpen || !device_.ReadLineSettings()) return Fail(PortStep::kReadLineSettings);
  if (!device_.WriteLineSettings()) return Fail(PortStep::kWriteLineSettings);
  return 1;
}

std::uint8_t CSerialPort::ApplyTimeouts() {
  if (!m_bPortOpen || !device_.ReadTimeouts()) return Fail(PortStep::kReadTimeouts);
  if (!device_.WriteTimeouts()) return Fail(PortStep::kWriteTimeouts);
  return 1;
}

// Always returns 0, so each Apply step can return its result directly.
std::uint8_t CSerialPort::Fail(PortStep step) {
  failed_step_ = step;
  ClosePort();
  return 0;
}

void CSerialPort::ClosePort() {
  if (m_bPortOpen) device_.Close();
  m_bPortOpen = 0;
}

void CSerialPort::Purge() {
  if (m_bPortOpen) device_.Purge();
}

void CSerialPort::DiscardInput() {
  if (m_bPortOpen) device_.DiscardInput();
}

bool CSerialPort::WriteByte(std::uint8_t byte) { return m_bPortOpen && device_.WriteByte(byte); }

ReadResult CSerialPort::ReadByte(std::uint8_t& byte) {
  return m_bPortOpen ? device_.ReadByte(byte) : ReadResult::kFailed;
}

void CSerialPort::WaitForInput(int timeout_ms) {
  if (m_bPortOpen) device_.WaitForInput(timeout_ms);
}

}  // namespace orvane
