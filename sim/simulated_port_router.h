#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "link/serial_device.h"

namespace orvane {

// The serial device of a panel that runs the simulated unit in its own process: the unit's
// port name (SIM, in any case; link/port_name.h) opens the unit's device, every other name the
// system's, which refuses what is no port. Everything after an open goes to the device it
// opened.
class SimulatedPortRouter final : public SerialDevice {
 public:
  SimulatedPortRouter(std::unique_ptr<SerialDevice> unit, std::unique_ptr<SerialDevice> system)
      : unit_(std::move(unit)), system_(std::move(system)), current_(system_.get()) {}

  OpenError Open(const std::string& path) override;
  void Close() override { current_->Close(); }
  bool ReadLineSettings() override { return current_->ReadLineSettings(); }
  bool WriteLineSettings() override { return current_->WriteLineSettings(); }
  bool ReadTimeouts() override { return current_->ReadTimeouts(); }
  bool WriteTimeouts() override { return current_->WriteTimeouts(); }
  void Purge() override { current_->Purge(); }
  void DiscardInput() override { current_->DiscardInput(); }
  bool WriteByte(std::uint8_t byte) override { return current_->WriteByte(byte); }
  ReadResult ReadByte(std::uint8_t& byte) override { return current_->ReadByte(byte); }
  void WaitForInput(int timeout_ms) override { current_->WaitForInput(timeout_ms); }
  std::string LastOpenDetail() const override { return current_->LastOpenDetail(); }

 private:
  std::unique_ptr<SerialDevice> unit_;
  std::unique_ptr<SerialDevice> system_;
  // The device the last open went to.
  SerialDevice* current_;
};

}  // namespace orvane
