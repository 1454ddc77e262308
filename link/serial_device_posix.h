#pragma once

#include <termios.h>

#include <cstdint>
#include <string>

#include "link/serial_device.h"
#include "link/unique_fd.h"

namespace orvane {

// A serial device on termios: a device path such as /dev/ttyUSB0 or a pseudo-terminal.
// Reads never wait in the driver; waiting is WaitForInput's job, on a deadline.
class PosixSerialDevice final : public SerialDevice {
 public:
  PosixSerialDevice() = default;
  PosixSerialDevice(const PosixSerialDevice&) = delete;
  PosixSerialDevice& operator=(const PosixSerialDevice&) = delete;
  ~PosixSerialDevice() override;

  // Exclusive against this and every other process, root included: TIOCEXCL keeps ordinary
  // users out, the flock keeps out anyone who asks for the same lock.
  OpenError Open(const std::string& path) override;
  void Close() override;

  bool ReadLineSettings() override;
  bool WriteLineSettings() override;
  bool ReadTimeouts() override;
  bool WriteTimeouts() override;

  void Purge() override;
  void DiscardInput() override;
  // Gives up after 2 * 1 + 50 ms when the line does not take the byte.
  bool WriteByte(std::uint8_t byte) override;
  ReadResult ReadByte(std::uint8_t& byte) override;
  void WaitForInput(int timeout_ms) override;

  std::string LastOpenDetail() const override { return last_open_detail_; }

 private:
  UniqueFd fd_;
  termios settings_{};
  std::string last_open_detail_;
};

}  // namespace orvane
