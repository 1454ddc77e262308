#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "link/serial_device.h"
#include "sim/panel_line_end.h"
#include "sim/unit_line.h"
#include "tests/support/virtual_clock.h"

namespace orvane::test {

// A serial device in the same process, wired to the simulated unit's line (through the panel's
// end of it that the product's in-process device uses too), on virtual time. Waiting for input
// moves the clock to the next byte the unit sends or to the deadline.
class FakeSerialDevice final : public SerialDevice {
 public:
  // One byte takes about a millisecond on the wire at 9600 baud.
  static constexpr int kByteTimeMs = 1;

  FakeSerialDevice(VirtualClock& clock, UnitLine& line) : clock_(clock), line_(line), end_(line) {}

  void AddPort(const std::string& name) { ports_.insert(name); }
  void RemovePort(const std::string& name) { ports_.erase(name); }
  // Held by another program: opening it fails as busy.
  void SetBusy(const std::string& name, bool busy);

  // Faults of the device itself (not of the unit).
  bool fail_read_settings = false;
  bool fail_write_settings = false;
  bool fail_read_timeouts = false;
  bool fail_write_timeouts = false;
  bool fail_writes = false;
  // The device went away: writes and reads fail, waiting waits out its time-out.
  bool hung_up = false;
  // Commands the unit hears (they are recorded) but never answers, while it answers the rest:
  // a unit that hangs at one step of a sequence.
  std::set<std::string> unanswered;
  // Noise on the line that the unit did not send: kStrayByte every `period_ms`, the first at
  // `first_ms`, among the unit's own bytes by when each is due.
  void SendStrayBytes(std::int64_t first_ms, int period_ms);
  static constexpr char kStrayByte = '\xff';

  bool IsOpen() const { return open_; }
  const std::string& OpenName() const { return open_name_; }
  int OpenCount() const { return open_count_; }
  // Bytes written while the device was closed: must stay zero.
  int WritesWhileClosed() const { return writes_while_closed_; }
  int PurgeCount() const { return purge_count_; }

  OpenError Open(const std::string& path) override;
  void Close() override;
  bool ReadLineSettings() override { return open_ && !fail_read_settings; }
  bool WriteLineSettings() override { return open_ && !fail_write_settings; }
  bool ReadTimeouts() override { return open_ && !fail_read_timeouts; }
  bool WriteTimeouts() override { return open_ && !fail_write_timeouts; }
  void Purge() override;
  void DiscardInput() override;
  bool WriteByte(std::uint8_t byte) override;
  ReadResult ReadByte(std::uint8_t& byte) override;
  void WaitForInput(int timeout_ms) override;
  std::string LastOpenDetail() const override { return last_detail_; }

 private:
  // The stray bytes due by now reach the panel's end of the line, each when it was due.
  void ArriveStrayBytes();

  VirtualClock& clock_;
  UnitLine& line_;
  PanelLineEnd end_;
  std::set<std::string> ports_;
  std::set<std::string> busy_;
  std::string command_;                        // the command line being written, for `unanswered`
  std::optional<std::int64_t> next_stray_ms_;  // when the next stray byte is due, if any
  int stray_period_ms_ = 0;
  bool open_ = false;
  std::string open_name_;
  std::string last_detail_;
  int open_count_ = 0;
  int writes_while_closed_ = 0;
  int purge_count_ = 0;
};

}  // namespace orvane::test
