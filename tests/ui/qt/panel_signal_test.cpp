// The panel killed by a signal while it is connected leaves the port free. Each panel runs in
// a process of its own, started the way the program starts, so that the signal ends it for
// real; this program itself never starts the toolkit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "link/serial_device_posix.h"
#include "link/uucp_lock.h"
#include "tests/link/holding_process.h"
#include "tests/link/lock_files.h"
#include "tests/link/unitsim_child.h"
#include "tests/support/ending_signals.h"
#include "tests/ui/qt/connected_panel_child.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;

class PanelEndedBySignalTest : public testing::TestWithParam<SignalCase> {};

TEST_P(PanelEndedBySignalTest, LeavesThePortFree) {
  if (::access(std::string(kUucpLockDir).c_str(), W_OK) != 0) {
    GTEST_SKIP() << kUucpLockDir << " takes no lock file from this user";
  }
  UnitSim sim({});
  ASSERT_FALSE(sim.Path().empty()) << "orvane-unitsim did not start";
  const fs::path lock = fs::path(kUucpLockDir) / UucpLockFileName(sim.Path());
  const pid_t panel = ::fork();
  if (panel == 0) {
    PanelOptions options;
    options.ports = {sim.Path()};
    RunConnectedPanel(options, [](PanelSession&) {});
  }
  ASSERT_GT(panel, 0);
  const bool held =
      Eventually([&] { return HeldExclusively(sim.Path()) && FileText(lock) == LockText(panel); });

  ::kill(panel, held ? GetParam().signal : SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(panel, &status, 0), panel);
  ASSERT_TRUE(held) << "the panel did not connect";
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), GetParam().signal);
  EXPECT_FALSE(fs::exists(lock));
  EXPECT_FALSE(HeldExclusively(sim.Path()));
  PosixSerialDevice device;
  EXPECT_EQ(device.Open(sim.Path()), OpenError::kNone) << device.LastOpenDetail();
}

INSTANTIATE_TEST_SUITE_P(Signals, PanelEndedBySignalTest, testing::ValuesIn(kEndingSignals),
                         SignalCaseName);

}  // namespace
}  // namespace orvane::test
