#include "link/port_discovery.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "link/serial_device_posix.h"
#include "link/sysfs_tty.h"
#include "tests/support/temporary_folder.h"

namespace orvane {

inline bool operator==(const PortInfo& a, const PortInfo& b) {
  return a.path == b.path && a.description == b.description;
}

inline void PrintTo(const PortInfo& port, std::ostream* os) {
  *os << port.path << " (" << port.description << ")";
}

namespace test {
namespace {

namespace fs = std::filesystem;

// A made-up sysfs: /sys/class/tty entries link to devices, devices to their driver and bus.
class SysfsTree {
 public:
  SysfsTree() { fs::create_directories(root_.Path() / "class/tty"); }

  fs::path TtyClass() const { return root_.Path() / "class/tty"; }

  // A tty without a device behind it: a console or a pseudo-terminal.
  void AddVirtualTty(const std::string& name) { fs::create_directories(TtyClass() / name); }

  // A tty whose device is `device` (below devices/); returns the device's directory.
  fs::path AddTty(const std::string& name, const std::string& device) {
    const fs::path dir = root_.Path() / "devices" / device;
    fs::create_directories(dir);
    fs::create_directories(TtyClass() / name);
    fs::create_directory_symlink(dir, TtyClass() / name / "device");
    return dir;
  }

  void SetDriver(const fs::path& device, const std::string& driver) {
    fs::create_directories(root_.Path() / "bus/drivers" / driver);
    fs::create_directory_symlink(root_.Path() / "bus/drivers" / driver, device / "driver");
  }

  void SetBus(const fs::path& device, const std::string& bus) {
    fs::create_directories(root_.Path() / "bus" / bus);
    fs::create_directory_symlink(root_.Path() / "bus" / bus, device / "subsystem");
  }

  void SetProduct(const fs::path& device, const std::string& product) {
    std::ofstream(device / "product") << product << '\n';
  }

 private:
  TemporaryFolder root_{"sysfs"};
};

TEST(SysfsTtyTest, CandidatesComeByKindThenNumberWithTheirDescription) {
  SysfsTree sys;
  const auto usb0 = sys.AddTty("ttyUSB0", "usb1/1-1/1-1:1.0/ttyUSB0");
  sys.SetDriver(usb0, "pl2303");
  const auto usb1 = sys.AddTty("ttyUSB1", "usb1/1-2/1-2:1.0/ttyUSB1");
  sys.SetDriver(usb1, "ftdi_sio");
  sys.SetProduct(usb1.parent_path().parent_path(), "FT232R USB UART");
  const auto acm = sys.AddTty("ttyACM0", "usb1/1-3/1-3:1.0");
  sys.SetDriver(acm, "cdc_acm");
  sys.SetProduct(acm.parent_path(), "USB Serial Modem");
  // Since Linux 6.5 the serial core's own devices sit between the tty and the hardware.
  const auto uart = sys.AddTty("ttyS10", "pnp0/00:01/00:01:0/00:01:0.0");
  sys.SetBus(uart, "serial-base");
  sys.SetBus(uart.parent_path(), "serial-base");
  sys.SetDriver(uart.parent_path().parent_path(), "serial");
  sys.SetDriver(sys.AddTty("ttyS2", "platform/serial8250"), "serial8250");
  sys.SetDriver(sys.AddTty("ttySAC3", "platform/s3c-uart"), "s3c-uart");
  sys.SetDriver(sys.AddTty("ttyAMA0", "platform/pl011"), "uart-pl011");
  sys.AddTty("ttyS3", "platform/bare");
  sys.AddVirtualTty("tty0");
  sys.AddVirtualTty("ptmx");

  const std::vector<PortInfo> expected = {
      {"/dev/ttyUSB0", "pl2303"},
      {"/dev/ttyUSB1", "FT232R USB UART"},
      {"/dev/ttyACM0", "USB Serial Modem"},
      {"/dev/ttyS2", "serial8250"},
      {"/dev/ttyS3", ""},
      {"/dev/ttyS10", "serial"},
      {"/dev/ttyAMA0", "uart-pl011"},
      {"/dev/ttySAC3", "s3c-uart"},
  };
  std::vector<PortInfo> listed;
  std::vector<std::string> uart_slots;
  for (const auto& candidate : ListTtyCandidates(sys.TtyClass())) {
    listed.push_back(candidate.port);
    if (candidate.uart_slot) uart_slots.push_back(candidate.port.path);
  }
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(uart_slots, (std::vector<std::string>{"/dev/ttyS2", "/dev/ttyS3", "/dev/ttyS10"}));
}

TEST(SysfsTtyTest, MissingClassDirectoryGivesNoPorts) {
  EXPECT_TRUE(ListTtyCandidates("/nonexistent/class/tty").empty());
}

TEST(PortDiscoveryTest, PortHeldByAnotherProgramIsLeftOut) {
  const std::vector<PortInfo> before = FindSerialPorts();
  if (before.empty()) GTEST_SKIP() << "this machine has no serial port to hold";
  PosixSerialDevice holder;
  ASSERT_EQ(holder.Open(before.front().path), OpenError::kNone);

  const std::vector<PortInfo> during = FindSerialPorts();
  EXPECT_EQ(std::count(during.begin(), during.end(), before.front()), 0);
  EXPECT_EQ(during.size(), before.size() - 1);
}

}  // namespace
}  // namespace test
}  // namespace orvane
