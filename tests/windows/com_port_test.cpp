#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "link/port_discovery.h"
#include "link/serial_device_win32.h"

namespace orvane {
namespace {

// The COM port that the simulated unit answers on, named by the script that maps it.
std::string UnitPort() {
  const char* name = std::getenv("ORVANE_WINDOWS_TEST_PORT");
  return name == nullptr ? std::string() : std::string(name);
}

bool UnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

int ComNumber(const std::string& name) { return std::atoi(name.c_str() + 3); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

TEST(Win32SerialDeviceTest, PortThatDoesNotExistIsNotFound) {
  Win32SerialDevice device;
  EXPECT_EQ(device.Open("COM98"), OpenError::kNotFound);
  EXPECT_EQ(device.LastOpenDetail().rfind("COM98: ", 0), 0u) << device.LastOpenDetail();
}

class UnitPortTest : public testing::Test {
 protected:
  void SetUp() override {
    port_ = UnitPort();
    if (port_.empty()) GTEST_SKIP() << "ORVANE_WINDOWS_TEST_PORT names no port with a unit";
  }

  bool OpenReady(Win32SerialDevice& device) {
    return device.Open(port_) == OpenError::kNone && device.ReadLineSettings() &&
           device.WriteLineSettings() && device.ReadTimeouts() && device.WriteTimeouts();
  }

  // One reply line, read as the exchange reads it: at once what has arrived, otherwise
  // waiting for more. Gives up after a few waits in a row that brought nothing.
  static std::string ReadLine(Win32SerialDevice& device) {
    std::string line;
    int empty_reads = 0;
    for (;;) {
      std::uint8_t byte = 0;
      const ReadResult result = device.ReadByte(byte);
      if (result == ReadResult::kFailed) return line;
      if (result == ReadResult::kNothing) {
        if (++empty_reads > kIdleWaits) return line;
        device.WaitForInput(500);
        continue;
      }
      empty_reads = 0;
      line += static_cast<char>(byte);
      if (byte == '\r') return line;
    }
  }

  static constexpr int kIdleWaits = 3;

  std::string port_;
};

TEST_F(UnitPortTest, ExchangesAByteAtATime) {
  Win32SerialDevice device;
  ASSERT_TRUE(OpenReady(device)) << device.LastOpenDetail();
  device.Purge();

  for (const char c : std::string("vv\r")) ASSERT_TRUE(device.WriteByte(c));
  const std::string reply = ReadLine(device);

  // The unit's version is two digits, so a byte lost or doubled between the wait and the
  // read would show.
  ASSERT_EQ(reply.size(), 3u) << reply;
  EXPECT_TRUE(IsDigit(reply[0]) && IsDigit(reply[1])) << reply;
  EXPECT_EQ(reply[2], '\r');
}

TEST_F(UnitPortTest, PortIsListedByItsName) {
  const std::vector<PortInfo> ports = FindSerialPorts().ports;

  EXPECT_TRUE(std::any_of(ports.begin(), ports.end(),
                          [this](const PortInfo& p) { return p.path == port_; }));
  EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end(), [](const PortInfo& a, const PortInfo& b) {
    return ComNumber(a.path) < ComNumber(b.path);
  }));
}

TEST_F(UnitPortTest, HeldPortIsBusyAndNotListed) {
  // Wine does not apply share mode 0 to devices: a held COM port opens again there, from the
  // same process or another.
  if (UnderWine()) GTEST_SKIP() << "Wine does not keep a COM port exclusive";
  Win32SerialDevice holder;
  ASSERT_EQ(holder.Open(port_), OpenError::kNone) << holder.LastOpenDetail();

  Win32SerialDevice second;
  EXPECT_EQ(second.Open(port_), OpenError::kBusy);
  const std::vector<PortInfo> ports = FindSerialPorts().ports;
  EXPECT_TRUE(std::none_of(ports.begin(), ports.end(),
                           [this](const PortInfo& p) { return p.path == port_; }));
}

}  // namespace
}  // namespace orvane
