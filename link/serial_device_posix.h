#pragma once

#include <termios.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/unique_fd.h"
#include "link/held_ports.h"
#include "link/serial_device.h"
#include "link/uucp_lock.h"

namespace orvane {

// The checks of an exclusive open short of making the port exclusive: `fd` is a terminal that
// no other holder has made exclusive, and the device's flock is now ours (until `fd` closes).
// The kind of the failed step, with its errno in `error` where it has one.
OpenError TakeUnsharedPort(int fd, int& error);

// The name of the group that owns the device at `path` (its number when it has no name),
// empty when the device cannot be looked at.
std::string DeviceGroup(const std::string& path);

// A serial device on termios: a device path such as /dev/ttyUSB0 or a pseudo-terminal.
// Reads never wait in the driver; waiting is WaitForInput's job, on a deadline.
class PosixSerialDevice final : public SerialDevice {
 public:
  // lock_dir holds the UUCP lock files that serial programs share.
  explicit PosixSerialDevice(std::filesystem::path lock_dir = kUucpLockDir) : lock_(lock_dir) {}
  PosixSerialDevice(const PosixSerialDevice&) = delete;
  PosixSerialDevice& operator=(const PosixSerialDevice&) = delete;
  ~PosixSerialDevice() override;

  // Exclusive against this and every other process, root included: a live UUCP lock keeps
  // us out and ours keeps out programs that honour it; TIOCEXCL keeps ordinary users out; the
  // flock keeps out anyone who asks for the same lock; and a port that another holder has
  // made exclusive is busy for root too. So is a port whose lock path holds anything but a
  // lock file we can read. A busy port's detail names its holder, or that path, if it can.
  OpenError Open(const std::string& path) override;
  // Drops unsent output, clears the exclusive flag we set and removes our lock file.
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
  // The descriptor and the steps that make it ours alone; the error of the failed step.
  OpenError OpenExclusive(const std::string& path, int& error);

  UniqueFd fd_;
  UucpLock lock_;
  // Lets a signal that ends the program release the port.
  HeldPortEntry held_;
  termios settings_{};
  std::string last_open_detail_;
};

}  // namespace orvane
