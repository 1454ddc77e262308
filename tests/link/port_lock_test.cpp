// A port that another program holds, on real pseudo-terminals: UUCP lock files, the holders
// that a busy port names, and the exclusive flag of another holder.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "link/serial_device_posix.h"
#include "link/uucp_lock.h"
#include "tests/link/holding_process.h"
#include "tests/link/lock_files.h"
#include "tests/link/pseudo_terminal.h"
#include "tests/link/unitsim_child.h"
#include "tests/support/child_process.h"
#include "tests/support/ending_signals.h"
#include "tests/support/temporary_folder.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;

TEST(UucpLockTest, FileNameIsTheDeviceBelowDevWithSlashesAsUnderscores) {
  const std::pair<const char*, const char*> rows[] = {
      {"/dev/ttyUSB0", "LCK..ttyUSB0"},
      {"/dev/pts/5", "LCK..pts_5"},
      {"/dev/ttyS10", "LCK..ttyS10"},
  };
  for (const auto& [device, name] : rows) EXPECT_EQ(UucpLockFileName(device), name) << device;
}

TEST(UucpLockTest, PidIsReadFromTenCharactersOrAnySpacing) {
  const std::pair<const char*, std::optional<pid_t>> rows[] = {
      {"      1234\n", 1234},   {"1234", 1234},
      {" 77 \n", 77},           {"", std::nullopt},
      {"\n", std::nullopt},     {"minicom\n", std::nullopt},
      {"0\n", std::nullopt},    {"-5\n", std::nullopt},
      {"12ab\n", std::nullopt}, {"99999999999\n", std::nullopt},
  };
  for (const auto& [text, pid] : rows) EXPECT_EQ(ParseUucpLockPid(text), pid) << '"' << text << '"';
}

// A pseudo-terminal, a lock directory of the test's own, and a second name for the device.
class PortLockTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty_.Ready());
    ASSERT_FALSE(dir_.Path().empty());
    fs::create_symlink(pty_.SlavePath(), dir_.Path() / "unit");
  }

  const std::string& Path() const { return pty_.SlavePath(); }
  fs::path LockFile() const { return dir_.Path() / UucpLockFileName(Path()); }
  void WriteLock(pid_t pid) { std::ofstream(LockFile()) << LockText(pid); }

  PseudoTerminal pty_;
  TemporaryFolder dir_{"lock"};
};

TEST_F(PortLockTest, OwnLockIsWrittenUnderTheCanonicalNameWhileHeldAndRemovedOnClose) {
  PosixSerialDevice device(dir_.Path());
  ASSERT_EQ(device.Open((dir_.Path() / "unit").string()), OpenError::kNone);
  EXPECT_TRUE(HeldExclusively(Path()));
  EXPECT_EQ(FileText(LockFile()), LockText(::getpid()));
  // Only the lock file itself is left in the directory.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()), 2);

  device.Close();
  EXPECT_FALSE(fs::exists(LockFile()));
  EXPECT_FALSE(HeldExclusively(Path()));
}

TEST_F(PortLockTest, LiveLockMakesThePortBusyAndNamesItsHolder) {
  // A program that holds the port by its lock file alone: the device itself is free.
  HoldingProcess minicom("minicom", Path(), HoldingProcess::Hold::kLockFileOnly);
  ASSERT_TRUE(minicom.Ready());
  WriteLock(minicom.Pid());
  ASSERT_EQ(::kill(minicom.Pid(), 0), 0);
  ASSERT_FALSE(HeldExclusively(Path()));

  PosixSerialDevice device(dir_.Path());
  EXPECT_EQ(device.Open(Path()), OpenError::kBusy);
  EXPECT_EQ(device.LastOpenDetail(),
            Path() + " is held by minicom (pid " + std::to_string(minicom.Pid()) + ")");
  EXPECT_EQ(FileText(LockFile()), LockText(minicom.Pid()));
}

TEST_F(PortLockTest, StaleLockIsReplacedByOurs) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  WriteLock(gone);
  ASSERT_NE(::kill(gone, 0), 0);

  PosixSerialDevice device(dir_.Path());
  ASSERT_EQ(device.Open(Path()), OpenError::kNone);
  EXPECT_EQ(FileText(LockFile()), LockText(::getpid()));
  device.Close();
  EXPECT_FALSE(fs::exists(LockFile()));
}

TEST_F(PortLockTest, WithoutAWritableLockDirectoryThePortStillOpens) {
  PosixSerialDevice device(dir_.Path() / "missing");
  ASSERT_EQ(device.Open(Path()), OpenError::kNone);
  EXPECT_TRUE(HeldExclusively(Path()));
}

struct HolderCase {
  const char* program;
  HoldingProcess::Hold hold;
};

void PrintTo(const HolderCase& c, std::ostream* os) { *os << c.program; }

class SecondHolderTest : public PortLockTest, public testing::WithParamInterface<HolderCase> {};

// Holders that write no lock file are found by their lock on the device or, failing that, by
// the descriptors they have open.
TEST_P(SecondHolderTest, IsNamed) {
  HoldingProcess holder(GetParam().program, Path(), GetParam().hold);
  ASSERT_TRUE(holder.Ready());

  PosixSerialDevice device(dir_.Path());
  EXPECT_EQ(device.Open(Path()), OpenError::kBusy);
  EXPECT_EQ(device.LastOpenDetail(), Path() + " is held by " + GetParam().program + " (pid " +
                                         std::to_string(holder.Pid()) + ")");
  EXPECT_FALSE(fs::exists(LockFile()));
}

INSTANTIATE_TEST_SUITE_P(Holds, SecondHolderTest,
                         testing::Values(HolderCase{"picocom", HoldingProcess::Hold::kFlock},
                                         HolderCase{"cu", HoldingProcess::Hold::kExclusiveFlag}),
                         [](const auto& info) { return std::string(info.param.program); });

// Root opens past the flag; the flag still says the port is taken, and is not ours to clear.
TEST_F(PortLockTest, RootIsRefusedByAnotherHoldersFlagAndLeavesItSet) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root opens past another holder's exclusive flag";
  HoldingProcess holder("cu", Path(), HoldingProcess::Hold::kExclusiveFlag);
  ASSERT_TRUE(holder.Ready());
  ASSERT_TRUE(HeldExclusively(Path()));

  PosixSerialDevice device(dir_.Path());
  EXPECT_EQ(device.Open(Path()), OpenError::kBusy);
  device.Close();
  EXPECT_TRUE(HeldExclusively(Path()));
}

// The flag of a holder killed before it could close stays on a pseudo-terminal whose far end
// lives on. The far end plays the device and is no holder; the message says what is likely.
TEST(AbandonedPortTest, FlagLeftByAKilledHolderIsExplained) {
  UnitSim sim({});
  ASSERT_FALSE(sim.Path().empty()) << "orvane-unitsim did not start";
  HoldingProcess holder("cu", sim.Path(), HoldingProcess::Hold::kExclusiveFlag);
  ASSERT_TRUE(holder.Ready());
  ASSERT_TRUE(HeldExclusively(sim.Path()));
  holder.EndAbruptly();
  ASSERT_TRUE(HeldExclusively(sim.Path()));

  PosixSerialDevice device;
  EXPECT_EQ(device.Open(sim.Path()), OpenError::kBusy);
  EXPECT_EQ(device.LastOpenDetail(),
            sim.Path() +
                " is held by another program: it may be held by a program of another user, or "
                "left locked by a program that ended abruptly. It is released when the device "
                "is reopened by its owner, or when the device (or its bridge) is restarted");
}

// A non-root user cannot look into root's processes, so the holder stays unnamed.
TEST(AbandonedPortTest, HolderOfAnotherUserIsExplained) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root to hold the port as one user and ask as another";
  if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to change user";
  UnitSim sim({});
  ASSERT_FALSE(sim.Path().empty()) << "orvane-unitsim did not start";
  ASSERT_EQ(::chmod(sim.Path().c_str(), 0666), 0);
  HoldingProcess holder("cu", sim.Path(), HoldingProcess::Hold::kExclusiveFlag);
  ASSERT_TRUE(holder.Ready());
  ASSERT_TRUE(HeldExclusively(sim.Path()));

  constexpr const char* kNobody = "65534";
  const ChildProcess::Outcome outcome =
      ChildProcess({"/usr/bin/setpriv", std::string("--reuid=") + kNobody,
                    std::string("--regid=") + kNobody, "--clear-groups", ORVANE_CTL_PATH, "--port",
                    sim.Path(), "send", "uu"})
          .Finish();
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_NE(outcome.err.find(" is held by another program: it may be held by a program of "
                             "another user"),
            std::string::npos)
      << outcome.err;
}

class CtlEndedBySignalTest : public testing::TestWithParam<SignalCase> {};

// Every signal that ends orvane-ctl and that it can catch leaves the port free: the flag
// cleared, the lock file gone. The unit answers slowly, so the console holds the port for
// seconds, far longer than the test needs to see that it does.
TEST_P(CtlEndedBySignalTest, LeavesThePortFree) {
  if (::access(std::string(kUucpLockDir).c_str(), W_OK) != 0) {
    GTEST_SKIP() << kUucpLockDir << " takes no lock file from this user";
  }
  UnitSim sim({"--delay", "300"});
  ASSERT_FALSE(sim.Path().empty()) << "orvane-unitsim did not start";
  const fs::path lock = fs::path(kUucpLockDir) / UucpLockFileName(sim.Path());
  std::vector<std::string> argv = {ORVANE_CTL_PATH, "--port", sim.Path(), "send"};
  argv.insert(argv.end(), 30, "uu");
  ChildProcess ctl(argv);
  ASSERT_TRUE(ctl.Started());
  ASSERT_TRUE(Eventually(
      [&] { return HeldExclusively(sim.Path()) && FileText(lock) == LockText(ctl.Pid()); }));

  ASSERT_EQ(::kill(ctl.Pid(), GetParam().signal), 0);
  const ChildProcess::Outcome outcome = ctl.Finish();

  EXPECT_EQ(outcome.exit_code, 128 + GetParam().signal) << outcome.err;
  EXPECT_FALSE(fs::exists(lock));
  EXPECT_FALSE(HeldExclusively(sim.Path()));
  PosixSerialDevice device;
  EXPECT_EQ(device.Open(sim.Path()), OpenError::kNone) << device.LastOpenDetail();
}

INSTANTIATE_TEST_SUITE_P(Signals, CtlEndedBySignalTest, testing::ValuesIn(kEndingSignals),
                         SignalCaseName);

}  // namespace
}  // namespace orvane::test
