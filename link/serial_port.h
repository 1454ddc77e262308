#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/serial_device.h"

namespace orvane {

// The configuration steps after the open, in the order Connect takes them.
enum class PortStep { kReadLineSettings, kWriteLineSettings, kReadTimeouts, kWriteTimeouts };

// What the operator is told when a configuration step fails: an error box's text and caption.
struct PortStepMessage {
  std::string_view text;
  std::string_view caption;
  bool operator==(const PortStepMessage&) const = default;
};

// Nothing for a step whose failure is told no more than that the port cannot be opened.
std::optional<PortStepMessage> MessageOfFailedStep(PortStep step);

// The port the unit hangs on: opened by name, set to the unit's line format, given its
// time-outs, closed. Once closed it is never touched again until the next open, so every
// I/O call on a closed port fails without reaching the device.
class CSerialPort {
 public:
  explicit CSerialPort(SerialDevice& device) : device_(device) {}
  CSerialPort(const CSerialPort&) = delete;
  CSerialPort& operator=(const CSerialPort&) = delete;

  // 1 when the port is open, 0 otherwise (an empty name opens nothing). Shows no message.
  std::uint8_t OpenPort(const std::string& name);
  // 1 when the line format is set; 0 with the port closed and the step in FailedStep().
  std::uint8_t ApplySettings();
  // 1 when the time-outs are set; 0 with the port closed and the step in FailedStep().
  std::uint8_t ApplyTimeouts();
  // The step that failed last; nothing once a port has opened since.
  std::optional<PortStep> FailedStep() const { return failed_step_; }
  void ClosePort();

  void Purge();
  void DiscardInput();
  bool WriteByte(std::uint8_t byte);
  ReadResult ReadByte(std::uint8_t& byte);
  void WaitForInput(int timeout_ms);

  OpenError LastOpenError() const { return last_open_error_; }
  // Why the last open failed, for a console; empty after one that succeeded.
  std::string LastOpenDetail() const { return last_open_detail_; }

  // 1 exactly while a device is open.
  std::uint8_t m_bPortOpen = 0;

 private:
  // Closes the port and keeps the step for the report.
  std::uint8_t Fail(PortStep step);

  SerialDevice& device_;
  OpenError last_open_error_ = OpenError::kNone;
  std::string last_open_detail_;
  std::optional<PortStep> failed_step_;
};

}  // namespace orvane
