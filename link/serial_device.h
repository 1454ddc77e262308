#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace orvane {

// Why an open failed, so that a console can say more than "cannot open".
enum class OpenError { kNone, kNotFound, kBusy, kPermissionDenied, kNotSerial, kOther };

enum class ReadResult { kByte, kNothing, kFailed };

// One serial device as the unit's line needs it. The product has a POSIX backend (and a Win32
// one on Windows); tests put an in-process fake wired to the simulated unit behind it.
class SerialDevice {
 public:
  virtual ~SerialDevice() = default;

  // Exclusive open: while this handle exists no other open of the same device succeeds.
  virtual OpenError Open(const std::string& path) = 0;
  // Drops what the line has not yet sent, so that a stalled line cannot hold the close.
  virtual void Close() = 0;

  // Read the line settings, then write them back set to 9600 8N1 raw, no flow control,
  // DTR and RTS off. Split in two because each half fails with its own message.
  virtual bool ReadLineSettings() = 0;
  virtual bool WriteLineSettings() = 0;
  // Read the time-outs, then make reads return at once and writes give up after 2*n + 50 ms.
  virtual bool ReadTimeouts() = 0;
  virtual bool WriteTimeouts() = 0;

  // Empty both queues of the device.
  virtual void Purge() = 0;
  // Drop what has arrived and not been read; what is being sent goes on.
  virtual void DiscardInput() = 0;
  virtual bool WriteByte(std::uint8_t byte) = 0;
  // Returns at once with a byte that has already arrived, or with none.
  virtual ReadResult ReadByte(std::uint8_t& byte) = 0;
  // Blocks until input can be read or timeout_ms have passed. A device that has hung up
  // makes the caller wait out the time-out instead of returning at once, so nobody spins.
  virtual void WaitForInput(int timeout_ms) = 0;

  // Text of the last failed open, for messages (e.g. which group grants access).
  virtual std::string LastOpenDetail() const = 0;
};

// The serial device of the system the program runs on: termios on POSIX, a COM port on
// Windows. Each backend's own file defines it, so callers need no platform test.
std::unique_ptr<SerialDevice> MakeSystemSerialDevice();

}  // namespace orvane
