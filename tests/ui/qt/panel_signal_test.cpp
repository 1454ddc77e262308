// The panel killed by a signal while it is connected leaves the port free. Each panel runs in
// a process of its own, started the way the program starts, so that the signal ends it for
// real; this program itself never starts the toolkit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "app/panel_session.h"
#include "link/release_on_signals.h"
#include "link/serial_device_posix.h"
#include "link/uucp_lock.h"
#include "tests/link/holding_process.h"
#include "tests/link/lock_files.h"
#include "tests/link/unitsim_child.h"
#include "ui/control_ids.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;

constexpr int kConnectWaitMs = 20000;

// In the child: the panel as main() starts it, listing `port`, connected by a click on
// Connect; then it runs until a signal ends it. Never returns.
[[noreturn]] void RunConnectedPanel(const std::string& port) {
  ReleaseHeldPortsOnSignals();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "OrvaneGUIV2";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  PanelOptions options;
  options.ports = {port};
  std::string error;
  const std::unique_ptr<PanelSession> session = PanelSession::Create(options, error);
  if (!session) ::_exit(1);
  PanelDialog& dialog = session->Dialog();
  dialog.show();
  QTest::mouseClick(dialog.findChild<QAbstractButton*>(QString::number(IDC_CONNECT)),
                    Qt::LeftButton);
  if (!QTest::qWaitFor([&] { return !dialog.IsDisabled(IDC_ACTIVE_LABEL); }, kConnectWaitMs)) {
    ::_exit(2);
  }
  for (;;) QTest::qWait(1000);
}

struct SignalCase {
  const char* name;
  int signal;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class PanelEndedBySignalTest : public testing::TestWithParam<SignalCase> {};

TEST_P(PanelEndedBySignalTest, LeavesThePortFree) {
  if (::access(std::string(kUucpLockDir).c_str(), W_OK) != 0) {
    GTEST_SKIP() << kUucpLockDir << " takes no lock file from this user";
  }
  UnitSim sim({});
  ASSERT_FALSE(sim.Path().empty()) << "orvane-unitsim did not start";
  const fs::path lock = fs::path(kUucpLockDir) / UucpLockFileName(sim.Path());
  const pid_t panel = ::fork();
  if (panel == 0) RunConnectedPanel(sim.Path());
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

INSTANTIATE_TEST_SUITE_P(Signals, PanelEndedBySignalTest,
                         testing::Values(SignalCase{"Interrupt", SIGINT},
                                         SignalCase{"Terminate", SIGTERM},
                                         SignalCase{"HangUp", SIGHUP},
                                         SignalCase{"BrokenPipe", SIGPIPE}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::test
