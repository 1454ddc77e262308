#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "base/unique_handle.h"
#include "link/serial_device.h"

namespace orvane {

// Opens "\\.\" followed by the port's canonical name ("COM3", link/port_name.h), the path form that
// also reaches ports numbered 10 and above: read and write, no sharing with any other handle, plain
// blocking I/O. Invalid when the port cannot be opened; GetLastError tells why.
UniqueHandle OpenComDevice(const std::string& name);

// Turns a device control block read from the port into the unit's line format: 9600 8N1,
// binary, no flow control of any kind, DTR and RTS off, reads and writes stopped after a
// line error. The XON/XOFF limits and characters, fTXContinueOnXoff, fErrorChar and the
// reserved bits keep what the driver reported.
void SetUnitLineFormat(DCB& settings);

// A COM port of Windows, named "COMn" (any name of it that link/port_name.h takes; any other
// is refused before it becomes a device path). Reads never wait in the driver; WaitForInput
// waits in short sleeps on a deadline.
class Win32SerialDevice final : public SerialDevice {
 public:
  Win32SerialDevice() = default;
  Win32SerialDevice(const Win32SerialDevice&) = delete;
  Win32SerialDevice& operator=(const Win32SerialDevice&) = delete;
  ~Win32SerialDevice() override = default;

  OpenError Open(const std::string& path) override;
  void Close() override;

  bool ReadLineSettings() override;
  bool WriteLineSettings() override;
  bool ReadTimeouts() override;
  bool WriteTimeouts() override;

  void Purge() override;
  void DiscardInput() override;
  bool WriteByte(std::uint8_t byte) override;
  ReadResult ReadByte(std::uint8_t& byte) override;
  // Windows has no way to ask a port opened for plain I/O whether input is waiting without
  // clearing its line errors (ClearCommError), nor to block for input with a deadline
  // (WaitCommEvent needs overlapped I/O). So the wait reads, a millisecond apart, with the
  // timer resolution raised while it runs: a reply is seen within a millisecond or two and a
  // silent unit costs next to no processor time. A byte that arrives is kept and handed out
  // by the next ReadByte, as if it were still in the driver's queue.
  void WaitForInput(int timeout_ms) override;

  std::string LastOpenDetail() const override { return last_open_detail_; }

 private:
  ReadResult ReadFromPort(std::uint8_t& byte);

  UniqueHandle m_hDevice;
  DCB m_lineSettings{};
  COMMTIMEOUTS m_portTimeouts{};
  // A byte that WaitForInput read on the caller's behalf.
  std::optional<std::uint8_t> waiting_byte_;
  std::string last_open_detail_;
};

}  // namespace orvane
