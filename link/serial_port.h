#pragma once

#include <cstdint>
#include <string>

#include "link/message_box.h"
#include "link/serial_device.h"

namespace orvane {

// The port the unit hangs on: opened by name, set to the unit's line format, given its
// time-outs, closed. Once closed it is never touched again until the next open, so every
// I/O call on a closed port fails without reaching the device.
class CSerialPort {
 public:
  CSerialPort(SerialDevice& device, MessageBoxes& boxes) : device_(device), boxes_(boxes) {}
  CSerialPort(const CSerialPort&) = delete;
  CSerialPort& operator=(const CSerialPort&) = delete;

  // 1 when the port is open, 0 otherwise (an empty name opens nothing). Shows no message.
  std::uint8_t OpenPort(const std::string& name);
  // 1 when the line format is set; 0 after a message, with the port closed.
  std::uint8_t ApplySettings();
  // 1 when the time-outs are set; 0 with the port closed.
  std::uint8_t ApplyTimeouts();
  void ClosePort();

  void Purge();
  void DiscardInput();
  bool WriteByte(std::uint8_t byte);
  ReadResult ReadByte(std::uint8_t& byte);
  void WaitForInput(int timeout_ms);

  OpenError LastOpenError() const { return last_open_error_; }
  std::string LastOpenDetail() const { return device_.LastOpenDetail(); }

  // 1 exactly while a device is open.
  std::uint8_t m_bPortOpen = 0;

 private:
  SerialDevice& device_;
  MessageBoxes& boxes_;
  OpenError last_open_error_ = OpenError::kNone;
};

}  // namespace orvane
