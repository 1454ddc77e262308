#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/link/fake_link.h"

namespace orvane::test {
namespace {

struct ConfigureFailure {
  std::string name;
  bool FakeSerialDevice::*fault;
  std::optional<ShownMessage> message;
};

TEST(SerialPortTest, EachConfigurationFailureShowsItsMessageAndClosesThePort) {
  const ConfigureFailure cases[] = {
      {"read settings", &FakeSerialDevice::fail_read_settings,
       ShownMessage{"GetCommState Error", "Error", MsgButtons::kOk, MsgIcon::kError}},
      {"write settings", &FakeSerialDevice::fail_write_settings,
       ShownMessage{"SetCommState Error", "Error", MsgButtons::kOk, MsgIcon::kError}},
      {"read time-outs", &FakeSerialDevice::fail_read_timeouts, std::nullopt},
      {"write time-outs", &FakeSerialDevice::fail_write_timeouts,
       ShownMessage{"StCommTimeouts function failed", "Com Port Error", MsgButtons::kOk,
                    MsgIcon::kError}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLink f;
    f.device.*c.fault = true;

    EXPECT_FALSE(f.Connect());

    if (c.message) {
      EXPECT_EQ(f.boxes.shown, std::vector<ShownMessage>{*c.message});
    } else {
      EXPECT_TRUE(f.boxes.shown.empty());
    }
    EXPECT_EQ(f.port.m_bPortOpen, 0);
    EXPECT_FALSE(f.device.IsOpen());
  }
}

TEST(SerialPortTest, ConfiguredPortIsOpenWithoutMessages) {
  FakeLink f;
  EXPECT_TRUE(f.Connect());
  EXPECT_EQ(f.port.m_bPortOpen, 1);
  EXPECT_TRUE(f.boxes.shown.empty());
}

TEST(SerialPortTest, ClosedPortIsNeverWrittenTo) {
  FakeLink f;
  ASSERT_TRUE(f.Connect());
  f.port.ClosePort();
  f.port.ClosePort();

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
  EXPECT_EQ(f.device.OpenCount(), 0);
  EXPECT_TRUE(f.boxes.shown.empty());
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
