#include "link/port_discovery.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/unique_fd.h"
#include "link/port_discovery_posix.h"
#include "link/serial_device_posix.h"
#include "link/sysfs_tty.h"
#include "tests/link/holding_process.h"
#include "tests/link/lock_files.h"
#include "tests/link/pseudo_terminal.h"
#include "tests/link/within_deadline.h"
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

  // The serial core's port type of a UART slot: 0 when no chip answered, 4 for a 16550A.
  void SetType(const std::string& name, int type) {
    std::ofstream(TtyClass() / name / "type") << type << '\n';
  }

  void Remove(const std::string& name) { fs::remove_all(TtyClass() / name); }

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
  sys.SetType("ttyS2", 4);
  sys.SetDriver(sys.AddTty("ttySAC3", "platform/s3c-uart"), "s3c-uart");
  sys.SetDriver(sys.AddTty("ttyAMA0", "platform/pl011"), "uart-pl011");
  sys.AddTty("ttyS3", "platform/bare");
  // A slot the kernel reserved without finding a chip behind it.
  sys.SetDriver(sys.AddTty("ttyS4", "platform/serial8250.4"), "serial8250");
  sys.SetType("ttyS4", 0);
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
  EXPECT_EQ(ListTtyCandidates(sys.TtyClass()), expected);
}

TEST(SysfsTtyTest, MissingClassDirectoryGivesNoPorts) {
  EXPECT_TRUE(ListTtyCandidates("/nonexistent/class/tty").empty());
}

TEST(PortDiscoveryTest, PortHeldByAnotherProgramIsLeftOut) {
  const std::vector<PortInfo> before = FindSerialPorts().ports;
  if (before.empty()) GTEST_SKIP() << "this machine has no serial port to hold";
  PosixSerialDevice holder;
  ASSERT_EQ(holder.Open(before.front().path), OpenError::kNone);

  const std::vector<PortInfo> during = FindSerialPorts().ports;
  EXPECT_EQ(std::count(during.begin(), during.end(), before.front()), 0);
  EXPECT_EQ(during.size(), before.size() - 1);
}

std::vector<std::string> PathsOf(const std::vector<PortInfo>& ports) {
  std::vector<std::string> paths;
  for (const PortInfo& port : ports) paths.push_back(port.path);
  return paths;
}

// The scan over a made-up sysfs tree and a lock directory of the test's own, with a probe that
// counts its opens and fails for the ports that another program holds or that this user may
// not open; every device belongs to the group "dialout".
class PortScanTest : public testing::Test {
 protected:
  PortScanSeam Seam() {
    return {sys_.TtyClass(), locks_.Path(),
            [this](const std::string& device) {
              ++opens_[device];
              if (held_.contains(device)) return OpenError::kBusy;
              return denied_.contains(device) ? OpenError::kPermissionDenied : OpenError::kNone;
            },
            [](const std::string&) { return std::string("dialout"); }};
  }

  // Scans and returns the paths listed; opens_ then counts this scan's opens alone.
  std::vector<std::string> Scan() {
    opens_.clear();
    PortScan scan = FindSerialPorts(Seam(), listed_);
    listed_ = std::move(scan.ports);
    denied_seen_ = std::move(scan.denied);
    return PathsOf(listed_);
  }

  SysfsTree sys_;
  TemporaryFolder locks_{"lock"};
  std::map<std::string, int> opens_;
  std::set<std::string> held_;
  std::set<std::string> denied_;
  std::vector<PortInfo> listed_;
  std::vector<DeniedPort> denied_seen_;  // what the last scan left out for permission
};

using Opens = std::map<std::string, int>;

// Opening a port raises its modem lines, which resets many devices: the first scan opens each
// port once, and each later one only the ports it did not list before. A UART slot without a
// chip is never opened.
TEST_F(PortScanTest, LaterScansOpenOnlyPortsNotListedBefore) {
  sys_.AddTty("ttyUSB0", "usb1/1-1/1-1:1.0/ttyUSB0");
  sys_.AddTty("ttyACM0", "usb1/1-3/1-3:1.0");
  sys_.AddTty("ttyS0", "platform/serial8250.0");
  sys_.SetType("ttyS0", 4);
  sys_.AddTty("ttyS1", "platform/serial8250.1");
  sys_.SetType("ttyS1", 0);
  held_.insert("/dev/ttyACM0");

  EXPECT_EQ(Scan(), (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyS0"}));
  EXPECT_EQ(opens_, (Opens{{"/dev/ttyUSB0", 1}, {"/dev/ttyACM0", 1}, {"/dev/ttyS0", 1}}));

  for (int again = 0; again < 3; ++again) {
    EXPECT_EQ(Scan(), (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyS0"}));
    EXPECT_EQ(opens_, (Opens{{"/dev/ttyACM0", 1}})) << "scan " << again + 2;
  }

  // An adapter unplugged, another plugged in, and the modem let go.
  sys_.Remove("ttyUSB0");
  sys_.AddTty("ttyUSB1", "usb1/1-2/1-2:1.0/ttyUSB1");
  held_.clear();
  EXPECT_EQ(Scan(), (std::vector<std::string>{"/dev/ttyUSB1", "/dev/ttyACM0", "/dev/ttyS0"}));
  EXPECT_EQ(opens_, (Opens{{"/dev/ttyUSB1", 1}, {"/dev/ttyACM0", 1}}));
}

// A port this user may not open is not listed, but named with its group, so the operator learns
// what to join; one held by another program is neither. Once permission is granted, it is listed.
TEST_F(PortScanTest, PortDeniedForPermissionIsReportedWithItsGroup) {
  sys_.AddTty("ttyUSB0", "usb1/1-1/1-1:1.0/ttyUSB0");
  sys_.AddTty("ttyS0", "platform/serial8250.0");
  sys_.SetType("ttyS0", 4);
  sys_.AddTty("ttyACM0", "usb1/1-3/1-3:1.0");
  denied_ = {"/dev/ttyUSB0", "/dev/ttyS0"};
  held_.insert("/dev/ttyACM0");

  EXPECT_TRUE(Scan().empty());
  EXPECT_EQ(denied_seen_,
            (std::vector<DeniedPort>{{"/dev/ttyUSB0", "dialout"}, {"/dev/ttyS0", "dialout"}}));

  denied_.clear();
  EXPECT_EQ(Scan(), (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyS0"}));
  EXPECT_TRUE(denied_seen_.empty());
}

struct ScanLockCase {
  const char* name;
  std::function<void(const fs::path& lock)> plant;
  bool listed;
};

void PrintTo(const ScanLockCase& c, std::ostream* os) { *os << c.name; }

pid_t GoneProcess() {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  return gone;
}

class ScanLockTest : public PortScanTest, public testing::WithParamInterface<ScanLockCase> {};

// The lock file is read before any open, without blocking: a port that it shows held is not
// opened. The scan writes and removes nothing in the lock directory, not even a stale lock.
TEST_P(ScanLockTest, LockedPortIsNotOpened) {
  sys_.AddTty("ttyUSB0", "usb1/1-1/1-1:1.0/ttyUSB0");
  const fs::path lock = locks_.Path() / "LCK..ttyUSB0";
  GetParam().plant(lock);
  const fs::file_status planted = fs::symlink_status(lock);
  const auto text = [&lock] {
    return fs::is_regular_file(fs::symlink_status(lock)) ? FileText(lock) : std::nullopt;
  };
  const std::optional<std::string> planted_text = text();

  // In a child process with a deadline, so that a lock that hangs the scan fails the test.
  const std::optional<std::string> outcome = WithinDeadline([this] {
    std::string report;
    for (const std::string& path : Scan()) report += "listed " + path + "; ";
    for (const auto& [path, count] : opens_) {
      report += "opened " + path + " x" + std::to_string(count) + "; ";
    }
    return report;
  });
  ASSERT_TRUE(outcome) << "the scan hung on the lock path";

  EXPECT_EQ(*outcome, GetParam().listed ? "listed /dev/ttyUSB0; opened /dev/ttyUSB0 x1; " : "");
  EXPECT_EQ(fs::symlink_status(lock).type(), planted.type());
  EXPECT_EQ(text(), planted_text);
  EXPECT_EQ(std::distance(fs::directory_iterator(locks_.Path()), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Locks, ScanLockTest,
    testing::Values(
        ScanLockCase{"Live",
                     [](const fs::path& lock) { std::ofstream(lock) << LockText(::getpid()); },
                     false},
        ScanLockCase{"Garbage", [](const fs::path& lock) { std::ofstream(lock) << "minicom\n"; },
                     false},
        ScanLockCase{"Fifo", [](const fs::path& lock) { ::mkfifo(lock.c_str(), 0644); }, false},
        ScanLockCase{"Stale",
                     [](const fs::path& lock) { std::ofstream(lock) << LockText(GoneProcess()); },
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

struct ProbeCase {
  const char* name;
  std::optional<HoldingProcess::Hold> hold;  // none: nobody holds the port
  OpenError probed;
};

void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

class ProbePortTest : public testing::TestWithParam<ProbeCase> {};

// The scan's one open tells a port that another program holds by its flag or its flock, and
// leaves nothing of its own behind: no exclusive flag, no flock.
TEST_P(ProbePortTest, TellsAFreePortFromAHeldOne) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.Ready());
  std::optional<HoldingProcess> holder;
  if (GetParam().hold) {
    holder.emplace("picocom", pty.SlavePath(), *GetParam().hold);
    ASSERT_TRUE(holder->Ready());
  }

  EXPECT_EQ(ProbePort(pty.SlavePath()), GetParam().probed);
  if (GetParam().probed != OpenError::kNone) return;
  EXPECT_FALSE(HeldExclusively(pty.SlavePath()));
  const UniqueFd after(::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
  ASSERT_TRUE(after.Valid());
  EXPECT_EQ(::flock(after.Get(), LOCK_EX | LOCK_NB), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Holds, ProbePortTest,
    testing::Values(ProbeCase{"Free", std::nullopt, OpenError::kNone},
                    ProbeCase{"Flock", HoldingProcess::Hold::kFlock, OpenError::kBusy},
                    ProbeCase{"ExclusiveFlag", HoldingProcess::Hold::kExclusiveFlag,
                              OpenError::kBusy}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace test
}  // namespace orvane
