// A port that another program holds, on real pseudo-terminals: UUCP lock files, the holders
// that a busy port names, and the exclusive flag of another holder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/serial_device_posix.h"
#include "link/uucp_lock.h"
#include "tests/link/holding_process.h"
#include "tests/link/lock_files.h"
#include "tests/link/pseudo_terminal.h"
#include "tests/link/unitsim_child.h"
#include "tests/link/within_deadline.h"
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

// The four bytes of a binary pid in the machine's byte order.
std::string BinaryPid(std::int32_t pid) {
  std::string bytes(sizeof pid, '\0');
  std::memcpy(bytes.data(), &pid, sizeof pid);
  return bytes;
}

TEST(UucpLockTest, PidIsReadAsSerialProgramsReadIt) {
  const std::pair<std::string, std::optional<pid_t>> rows[] = {
      {"      1234\n", 1234},
      {"1234", 1234},
      {" \t77 \n", 77},
      {"      1234 minicom operator\n", 1234},
      {"12ab\n", 12},
      {"123\n", 123},  // four bytes, but text
      {BinaryPid(0x41424344), 0x41424344},
      {"", std::nullopt},
      {"\n", std::nullopt},
      {"\n1234\n", std::nullopt},
      {"minicom 1234\n", std::nullopt},
      {"0\n", std::nullopt},
      {"-5\n", std::nullopt},
      {"99999999999\n", std::nullopt},
      {BinaryPid(0), std::nullopt},
      {BinaryPid(-7), std::nullopt},
  };
  for (const auto& [text, pid] : rows) {
    EXPECT_EQ(ParseUucpLockPid(text), pid) << testing::PrintToString(text);
  }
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

TEST_F(PortLockTest, WithoutAWritableLockDirectoryThePortStillOpens) {
  PosixSerialDevice device(dir_.Path() / "missing");
  ASSERT_EQ(device.Open(Path()), OpenError::kNone);
  EXPECT_TRUE(HeldExclusively(Path()));
}

// What a run of Open in a child process came to: "busy: <detail>", or "open, lock ours" when
// the port opened under a lock file of our own.
std::string OpenInChild(const fs::path& lock_dir, const std::string& path) {
  PosixSerialDevice device(lock_dir);
  const OpenError kind = device.Open(path);
  if (kind == OpenError::kBusy) return "busy: " + device.LastOpenDetail();
  if (kind != OpenError::kNone) return "failed: " + device.LastOpenDetail();
  const bool ours = FileText(lock_dir / UucpLockFileName(path)) == LockText(::getpid());
  return ours ? "open, lock ours" : "open without a lock of ours";
}

// What stands at a path, as far as a planted lock could change it: its kind, and the bytes of
// a file or the target of a link and that target's bytes.
std::string Snapshot(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  switch (status.type()) {
    case fs::file_type::regular:
      return "file " + FileText(path).value_or("?");
    case fs::file_type::symlink: {
      const fs::path target = fs::read_symlink(path, error);
      return "link to " + target.string() + ": " + FileText(target).value_or("?");
    }
    case fs::file_type::fifo:
      return "fifo";
    case fs::file_type::directory:
      return "directory";
    case fs::file_type::not_found:
      return "nothing";
    default:
      return "other";
  }
}

enum class Expect {
  kHeldByHolder,  // busy, the lock's live process named, the lock kept
  kUnreadable,    // busy, the lock path named, whatever stands there kept
  kReplaced,      // opened under our own lock, which is gone once we close
};

struct LockCase {
  const char* name;
  // Puts something at `lock`, given a live process and a gone one; `scratch` is a folder
  // beside the lock directory.
  std::function<void(const fs::path& lock, pid_t live, pid_t gone, const fs::path& scratch)> plant;
  Expect expect;
  // The live pid goes into the lock as four bytes, which are read as a pid only when none of
  // them is a digit.
  bool pid_as_bytes = false;
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string MinicomLockText(pid_t pid) {
  char text[64];
  std::snprintf(text, sizeof text, "%10ld minicom %.20s\n", static_cast<long>(pid), "operator");
  return text;
}

bool HasDigitByte(const std::string& bytes) {
  return std::ranges::any_of(bytes, [](char c) { return c >= '0' && c <= '9'; });
}

const LockCase kLockCases[] = {
    {"TenCharacters",
     [](const fs::path& lock, pid_t live, pid_t, const fs::path&) {
       WriteFile(lock, LockText(live));
     },
     Expect::kHeldByHolder},
    {"MinicomFormat",
     [](const fs::path& lock, pid_t live, pid_t, const fs::path&) {
       WriteFile(lock, MinicomLockText(live));
     },
     Expect::kHeldByHolder},
    {"BinaryPid",
     [](const fs::path& lock, pid_t live, pid_t, const fs::path&) {
       WriteFile(lock, BinaryPid(live));
     },
     Expect::kHeldByHolder, true},
    {"LongerThan64Bytes",
     [](const fs::path& lock, pid_t live, pid_t, const fs::path&) {
       WriteFile(lock, MinicomLockText(live) + std::string(100, '#') + "\n");
     },
     Expect::kHeldByHolder},
    {"GoneProcess",
     [](const fs::path& lock, pid_t, pid_t gone, const fs::path&) {
       WriteFile(lock, LockText(gone));
     },
     Expect::kReplaced},
    {"Empty", [](const fs::path& lock, pid_t, pid_t, const fs::path&) { WriteFile(lock, ""); },
     Expect::kUnreadable},
    {"Garbage",
     [](const fs::path& lock, pid_t, pid_t, const fs::path&) {
       WriteFile(lock, "minicom\x01\x02 held\n");
     },
     Expect::kUnreadable},
    {"Fifo",
     [](const fs::path& lock, pid_t, pid_t, const fs::path&) {
       ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0);
     },
     Expect::kUnreadable},
    // Followed, the link would lead to a stale lock to remove and take.
    {"SymbolicLink",
     [](const fs::path& lock, pid_t, pid_t gone, const fs::path& scratch) {
       WriteFile(scratch / "elsewhere", LockText(gone));
       fs::create_symlink(scratch / "elsewhere", lock);
     },
     Expect::kUnreadable},
    {"Directory",
     [](const fs::path& lock, pid_t, pid_t, const fs::path&) { fs::create_directory(lock); },
     Expect::kUnreadable},
};

class LockContentsTest : public PortLockTest, public testing::WithParamInterface<LockCase> {
 protected:
  // A live holder; where the lock holds its pid as four bytes, one whose bytes hold no digit.
  // Pids come in order, so a stretch of them may all hold one (12288 to 14847 do), and the
  // next pids the system gives may not leave it.
  enum class Holder { kStarted, kFailed, kNoneWithoutADigitByte };
  Holder StartHolder(bool pid_as_bytes) {
    for (int attempt = 0; attempt < 50; ++attempt) {
      holder_.emplace("minicom", Path(), HoldingProcess::Hold::kLockFileOnly);
      if (!holder_->Ready()) return Holder::kFailed;
      if (!pid_as_bytes || !HasDigitByte(BinaryPid(holder_->Pid()))) return Holder::kStarted;
    }
    return Holder::kNoneWithoutADigitByte;
  }

  std::optional<HoldingProcess> holder_;
  TemporaryFolder scratch_{"scratch"};
};

// Open reads the lock without blocking, in a child process with a deadline, so that a lock
// that would hang it fails the test instead of hanging the suite. Only a lock whose process
// is gone is removed; one that cannot be read keeps the port busy and is named.
TEST_P(LockContentsTest, MakeThePortBusyUnlessTheirProcessIsGone) {
  switch (StartHolder(GetParam().pid_as_bytes)) {
    case Holder::kStarted:
      break;
    case Holder::kFailed:
      FAIL() << "the holding process did not start";
    case Holder::kNoneWithoutADigitByte:
      GTEST_SKIP() << "no live process with a pid whose four bytes hold no digit could be had "
                      "(pid "
                   << holder_->Pid() << "); a binary lock cannot name such a pid";
  }
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  ASSERT_NE(::kill(gone, 0), 0);
  GetParam().plant(LockFile(), holder_->Pid(), gone, scratch_.Path());
  const std::string planted = Snapshot(LockFile());

  const std::optional<std::string> outcome =
      WithinDeadline([this] { return OpenInChild(dir_.Path(), Path()); });
  ASSERT_TRUE(outcome) << "opening the port hung on its lock path";

  const std::string lock = LockFile().string();
  switch (GetParam().expect) {
    case Expect::kHeldByHolder:
      EXPECT_EQ(*outcome, "busy: " + Path() + " is held by minicom (pid " +
                              std::to_string(holder_->Pid()) + ")");
      break;
    case Expect::kUnreadable:
      EXPECT_EQ(*outcome, "busy: " + Path() + " is locked by " + lock +
                              ", which cannot be read as a lock file; if no program uses the "
                              "port, remove " +
                              lock);
      break;
    case Expect::kReplaced:
      EXPECT_EQ(*outcome, "open, lock ours");
      EXPECT_FALSE(fs::exists(fs::symlink_status(LockFile())));
      return;
  }
  EXPECT_EQ(Snapshot(LockFile()), planted);
  EXPECT_FALSE(HeldExclusively(Path()));
}

INSTANTIATE_TEST_SUITE_P(Locks, LockContentsTest, testing::ValuesIn(kLockCases),
                         [](const auto& info) { return std::string(info.param.name); });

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

// Mounts at `mount_point`, in a mount namespace of the calling process's own, a file system
// whose server is that process, which never reads a request: any look at a file there waits
// for ever, as on a network mount whose server has gone. Its root is opened without a word to
// the server (O_PATH) and kept open; all of it goes with the process, which goes with the test:
// left behind, it would hold every program that looks at its files for ever.
bool HoldDescriptorOnDeadMount(const fs::path& mount_point) {
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return false;
  }
  const int server = ::open("/dev/fuse", O_RDWR);
  if (server < 0) return false;
  const std::string options = "fd=" + std::to_string(server) +
                              ",rootmode=40000,user_id=" + std::to_string(::geteuid()) +
                              ",group_id=" + std::to_string(::getegid());
  return ::mount("orvane-dead", mount_point.c_str(), "fuse", MS_NOSUID | MS_NODEV,
                 options.c_str()) == 0 &&
         ::open(mount_point.c_str(), O_PATH) >= 0;
}

bool CanMountDeadFileSystem(const fs::path& mount_point) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(HoldDescriptorOnDeadMount(mount_point) ? 0 : 1);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The holder also has a file open on a file system that never answers. Looking for it reads
// where each of its descriptors leads and follows none, so the busy port is still explained.
TEST_F(PortLockTest, AHolderWithAFileOnADeadMountIsStillNamed) {
  const fs::path mount_point = dir_.Path() / "dead";
  fs::create_directory(mount_point);
  if (!CanMountDeadFileSystem(mount_point)) {
    GTEST_SKIP() << "cannot mount a file system that never answers here (needs root, /dev/fuse "
                    "and mount namespaces)";
  }
  HoldingProcess holder("cu", Path(), HoldingProcess::Hold::kExclusiveFlag,
                        [&mount_point] { return HoldDescriptorOnDeadMount(mount_point); });
  ASSERT_TRUE(holder.Ready());

  const std::optional<std::string> detail = WithinDeadline([this] {
    PosixSerialDevice device(dir_.Path());
    return device.Open(Path()) == OpenError::kBusy ? device.LastOpenDetail() : std::string();
  });

  ASSERT_TRUE(detail.has_value()) << "the search for the holder hung";
  EXPECT_EQ(*detail, Path() + " is held by cu (pid " + std::to_string(holder.Pid()) + ")");
}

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
                "left locked by a program that ended abruptly. It stays held until the device "
                "(or its bridge) is restarted, or until root releases it");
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

// Something put in the system's lock directory for a test, removed when the test ends.
class PlantedLock {
 public:
  explicit PlantedLock(const std::string& device)
      : path_(fs::path(kUucpLockDir) / UucpLockFileName(device)) {}
  ~PlantedLock() {
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  PlantedLock(const PlantedLock&) = delete;
  PlantedLock& operator=(const PlantedLock&) = delete;

  const fs::path& Path() const { return path_; }
  // What orvane-ctl says of a port behind it.
  std::string Refusal(const std::string& device) const {
    return "orvane-ctl: " + device + " is locked by " + path_.string() +
           ", which cannot be read as a lock file; if no program uses the port, remove " +
           path_.string() + "\n";
  }

 private:
  fs::path path_;
};

// orvane-ctl as a shell runs it, with a deadline far beyond its need: its exit status and what
// it wrote on standard error, or nothing when it hung and was killed.
std::optional<std::string> RunCtl(const std::vector<std::string>& argv) {
  constexpr int kPatienceMs = 10'000;
  const ChildProcess::Outcome ctl = ChildProcess(argv).Finish(kPatienceMs);
  if (ctl.exit_code == 128 + SIGKILL) return std::nullopt;
  return std::to_string(ctl.exit_code) + " " + ctl.err;
}

// Any user may make a FIFO in the lock directory; reading it as a lock must not wait for a
// writer.
TEST(LockDirectoryTest, FifoAtTheLockPathLeavesTheConsoleRefusedNotHanging) {
  if (::access(std::string(kUucpLockDir).c_str(), W_OK) != 0) {
    GTEST_SKIP() << kUucpLockDir << " takes no file from this user";
  }
  UnitSim sim({});
  ASSERT_FALSE(sim.Path().empty()) << "orvane-unitsim did not start";
  const PlantedLock fifo(sim.Path());
  ASSERT_EQ(::mkfifo(fifo.Path().c_str(), 0644), 0);

  const auto outcome = RunCtl({ORVANE_CTL_PATH, "--port", sim.Path(), "status"});
  ASSERT_TRUE(outcome) << "orvane-ctl hung on the FIFO " << fifo.Path();
  EXPECT_EQ(*outcome, "2 " + fifo.Refusal(sim.Path()));
  EXPECT_EQ(fs::symlink_status(fifo.Path()).type(), fs::file_type::fifo);
}

// A lock that its writer kept to itself cannot be judged by another user, so it keeps the
// port busy for them, and is left in place.
TEST(LockDirectoryTest, LockUnreadableToThisUserKeepsThePortBusy) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root to write a lock as one user and read as another";
  if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to change user";
  UnitSim sim({});
  ASSERT_FALSE(sim.Path().empty()) << "orvane-unitsim did not start";
  ASSERT_EQ(::chmod(sim.Path().c_str(), 0666), 0);
  HoldingProcess minicom("minicom", sim.Path(), HoldingProcess::Hold::kLockFileOnly);
  ASSERT_TRUE(minicom.Ready());
  const PlantedLock lock(sim.Path());
  std::ofstream(lock.Path()) << LockText(minicom.Pid());
  ASSERT_EQ(::chmod(lock.Path().c_str(), 0600), 0);

  constexpr const char* kNobody = "65534";
  const auto outcome = RunCtl({"/usr/bin/setpriv", std::string("--reuid=") + kNobody,
                               std::string("--regid=") + kNobody, "--clear-groups", ORVANE_CTL_PATH,
                               "--port", sim.Path(), "status"});
  ASSERT_TRUE(outcome) << "orvane-ctl hung";
  EXPECT_EQ(*outcome, "2 " + lock.Refusal(sim.Path()));
  EXPECT_EQ(FileText(lock.Path()), LockText(minicom.Pid()));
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
