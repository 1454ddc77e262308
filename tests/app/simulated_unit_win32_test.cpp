// The simulated unit as the Windows panel starts it with --simulate: named SIM, reached through
// the panel's device by that name in any case, answering on the steady clock with the faults
// its control lines set. Waits are bounded by the exchange's own windows; nothing is timed.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/simulated_unit.h"
#include "base/clock.h"
#include "link/command_exchange.h"
#include "link/reply_bytes.h"
#include "link/serial_port.h"

namespace orvane {
namespace {

class SimulatedUnitWin32Test : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    unit_ = SimulatedUnit::Start(error);
    ASSERT_NE(unit_, nullptr) << error;
    device_ = unit_->MakeDevice();
  }

  // One exchange with the unit, as the panel's Connect opens the port: the reply code and its
  // text.
  std::string Ask(const std::string& port, std::string_view command) {
    CSerialPort serial(*device_);
    if (!serial.OpenPort(port) || !serial.ApplySettings() || !serial.ApplyTimeouts()) {
      return "not opened: " + serial.LastOpenDetail();
    }
    SteadyClock clock;
    CommandExchange exchange(serial, clock);
    const ReplyCode code = exchange.SendCommand(command);
    std::string reply = code == RC_DATA      ? "DATA " + std::string(ReplyBytes(exchange))
                        : code == RC_ACK     ? "ACK"
                        : code == RC_REFUSED ? "REFUSED"
                                             : "NO_RESPONSE";
    serial.ClosePort();
    return reply;
  }

  std::unique_ptr<SimulatedUnit> unit_;
  std::unique_ptr<SerialDevice> device_;
};

TEST_F(SimulatedUnitWin32Test, IsTheUnitCalledSimInAnyCase) {
  EXPECT_EQ(unit_->DevicePath(), "SIM");
  EXPECT_EQ(Ask("SIM", "vv"), "DATA 23");
  EXPECT_EQ(Ask("sim", "hh"), "DATA 1234");
}

// Set through its control lines, as tests on Linux set the unit on its pseudo-terminal.
TEST_F(SimulatedUnitWin32Test, TakesItsFaultsFromControlLines) {
  unit_->Control("answer vv 42");
  unit_->Control("refuse ii");
  EXPECT_EQ(Ask("SIM", "vv"), "DATA 42");
  EXPECT_EQ(Ask("SIM", "ii"), "REFUSED");
  unit_->Control("silent on");
  EXPECT_EQ(Ask("SIM", "vv"), "NO_RESPONSE");
}

// Every other name is the system's: what is no port is refused before it becomes a path.
TEST_F(SimulatedUnitWin32Test, OtherNamesAreTheSystemsPorts) {
  EXPECT_EQ(Ask(R"(\\.\SIM)", "vv"),
            R"(not opened: '\\.\SIM' is not a port: a port is COM1 to COM255 (or \\.\COMn), or )"
            "SIM for the panel's simulated unit");
  EXPECT_EQ(Ask("COM256", "vv"),
            "not opened: 'COM256' is not a port: a port is COM1 to COM255 (or \\\\.\\COMn), or "
            "SIM for the panel's simulated unit");
}

}  // namespace
}  // namespace orvane
