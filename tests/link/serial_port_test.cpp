/*
 * Checks how CSerialPort, driven through FakeLink's fake device, reports the configuration step
 * that failed, leaves the port closed after a failure, stays unwritten once closed, and says why
 * an open failed. Each test builds its own FakeLink and sets device faults before calling Connect.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/link/fake_link.h"

namespace orvane::test {
namespace {

// One configuration fault: the device flag to raise, the step it must be reported as, and that
// step's message; nullopt means the step has no message, as for reading timeouts.
struct ConfigureFailure {
  bool FakeSerialDevice::*fault;
  PortStep step;
  std::optional<PortStepMessage> message;
};

TEST(SerialPortTest, EachConfigurationFailureIsReportedByItsStepAndClosesThePort) {
  const ConfigureFailure cases[] = {
      {&FakeSerialDevice::fail_read_settings, PortStep::kReadLineSettings,
       PortStepMessage{"GetCommState Error", "Error"}},
      {&FakeSerialDevice::fail_write_settings, PortStep::kWriteLineSettings,
       PortStepMessage{"SetCommState Error", "Error"}},
      {&FakeSerialDevice::fail_read_timeouts, PortStep::kReadTimeouts, std::nullopt},
      {&FakeSerialDevice::fail_write_timeouts, PortStep::kWriteTimeouts,
       PortStepMessage{"StCommTimeouts function failed", "Com Port Error"}},
  };
  for (const auto& c : cases) {
    // All cases share one body, so the step's number marks which one failed.
    SCOPED_TRACE(static_cast<int>(c.step));
    FakeLink f;
    f.device.*c.fault = true;

    EXPECT_FALSE(f.Connect());

    EXPECT_EQ(f.port.FailedStep(), c.step);
    EXPECT_EQ(MessageOfFailedStep(c.step), c.message);
    EXPECT_EQ(f.port.m_bPortOpen, 0);
    EXPECT_FALSE(f.device.IsOpen());

    // A port that opens afterwards has no failure left to report.
    f.device.*c.fault = false;
    // The same link reconnects once the fault is cleared, so the failed step must not outlive it.
    EXPECT_TRUE(f.Connect());
    EXPECT_FALSE(f.port.FailedStep());
  }
}

TEST(SerialPortTest, ConfiguredPortIsOpenWithNothingToReport) {
  FakeLink f;
  EXPECT_TRUE(f.Connect());
  EXPECT_EQ(f.port.m_bPortOpen, 1);
  EXPECT_FALSE(f.port.FailedStep());
}

TEST(SerialPortTest, ClosedPortIsNeverWrittenTo) {
  FakeLink f;
  ASSERT_TRUE(f.Connect());
  f.port.ClosePort();
  // A second close comes right after the first; the counts below must still hold.
  f.port.ClosePort();

  // No attempt timeouts: the exchange ends without waiting for a reply.
  EXPECT_EQ(f.exchange.SendCommand("uu"), RC_NO_RESPONSE);
  EXPECT_EQ(f.device.WritesWhileClosed(), 0);
  EXPECT_EQ(f.attempt_timeouts, 0);
  EXPECT_EQ(f.port.m_bPortOpen, 0);
  EXPECT_EQ(f.device.OpenCount(), 1);
}

TEST(SerialPortTest, OpenFailuresReportWhy) {
  FakeLink f;
  f.device.AddPort("/dev/ttyFAKE1");
  f.device.SetBusy("/dev/ttyFAKE1", true);

  EXPECT_EQ(f.port.OpenPort(""), 0);
  EXPECT_EQ(f.port.LastOpenError(), OpenError::kNotFound);
  EXPECT_EQ(f.port.OpenPort("/dev/ttyFAKE9"), 0);
  EXPECT_EQ(f.port.LastOpenError(), OpenError::kNotFound);
  EXPECT_EQ(f.port.OpenPort("/dev/ttyFAKE1"), 0);
  EXPECT_EQ(f.port.LastOpenError(), OpenError::kBusy);
  // None of the three refusals counts as an open on the device.
  EXPECT_EQ(f.device.OpenCount(), 0);
  EXPECT_FALSE(f.port.FailedStep());
}

TEST(SerialPortTest, OpeningAnotherPortClosesTheOpenOne) {
  FakeLink f;
  f.device.AddPort("/dev/ttyFAKE1");
  ASSERT_TRUE(f.Connect());
  EXPECT_EQ(f.port.OpenPort("/dev/ttyFAKE1"), 1);
  EXPECT_EQ(f.device.OpenName(), "/dev/ttyFAKE1");
}

}  // namespace
}  // namespace orvane::test
