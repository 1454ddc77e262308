#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/unique_fd.h"
#include "tests/support/temporary_folder.h"

namespace orvane {
namespace {

using Clock = std::chrono::steady_clock;

// Far beyond what any step needs, also under sanitizers on a loaded machine: a step that runs
// into it has failed, and the test goes on instead of hanging.
constexpr auto kPatience = std::chrono::seconds(10);

int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Bytes from fd up to and including `end`; nothing if they do not come in time.
std::optional<std::string> ReadThrough(int fd, char end) {
  const auto deadline = Clock::now() + kPatience;
  std::string text;
  while (text.empty() || text.back() != end) {
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, RemainingMs(deadline)) <= 0) return std::nullopt;
    char byte = 0;
    const ssize_t count = ::read(fd, &byte, 1);
    if (count < 0 && errno == EAGAIN) continue;
    if (count <= 0) return std::nullopt;
    text.push_back(byte);
  }
  return text;
}

bool WriteAll(int fd, std::string_view bytes) {
  return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// The simulated unit as a child process, with its standard streams on pipes. A child still
// running when the test ends is killed.
class Unitsim {
 public:
  explicit Unitsim(const std::vector<std::string>& args) {
    int to_child[2];
    int from_child[2];
    int errors_from_child[2];
    if (::pipe2(to_child, O_CLOEXEC) != 0 || ::pipe2(from_child, O_CLOEXEC) != 0 ||
        ::pipe2(errors_from_child, O_CLOEXEC) != 0) {
      return;
    }
    stdin_.Reset(to_child[1]);
    stdout_.Reset(from_child[0]);
    stderr_.Reset(errors_from_child[0]);
    const UniqueFd child_stdin(to_child[0]);
    const UniqueFd child_stdout(from_child[1]);
    const UniqueFd child_stderr(errors_from_child[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, child_stdin.Get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, child_stdout.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, child_stderr.Get(), STDERR_FILENO);
    std::vector<std::string> argv_text{ORVANE_UNITSIM_PATH};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : argv_text) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }

  Unitsim(const Unitsim&) = delete;
  Unitsim& operator=(const Unitsim&) = delete;

  ~Unitsim() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }

  bool Started() const { return pid_ > 0; }
  void Signal(int signal) { ::kill(pid_, signal); }
  bool Tell(std::string_view control_lines) { return WriteAll(stdin_.Get(), control_lines); }
  void CloseStdin() { stdin_.Reset(); }
  // One line of its standard output, without the line feed.
  std::optional<std::string> ReadLine() { return LineFrom(stdout_); }
  std::optional<std::string> ReadErrorLine() { return LineFrom(stderr_); }

  // Its exit status; nothing if it has not ended in time or was killed by a signal.
  std::optional<int> WaitForExit() {
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        if (!WIFEXITED(status)) return std::nullopt;
        return WEXITSTATUS(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
  }

 private:
  static std::optional<std::string> LineFrom(const UniqueFd& stream) {
    auto line = ReadThrough(stream.Get(), '\n');
    if (line) line->pop_back();
    return line;
  }

  pid_t pid_ = -1;
  UniqueFd stdin_;
  UniqueFd stdout_;
  UniqueFd stderr_;
};

// The panel's end of the line: raw, as a serial port is configured for the unit.
UniqueFd OpenDevice(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  termios settings{};
  if (!fd.Valid() || ::tcgetattr(fd.Get(), &settings) != 0) return UniqueFd();
  ::cfmakeraw(&settings);
  if (::tcsetattr(fd.Get(), TCSANOW, &settings) != 0) return UniqueFd();
  return fd;
}

std::optional<std::string> Exchange(int device, std::string_view command) {
  if (!WriteAll(device, std::string(command) + "\r")) return std::nullopt;
  return ReadThrough(device, '\r');
}

class UnitsimProcess : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.Path().empty()); }

  TemporaryFolder dir_{"unitsim"};
};

TEST_F(UnitsimProcess, AnswersOnItsDeviceTakesControlLinesAndQuits) {
  const std::string link = dir_.Path() / "unit";
  Unitsim unitsim({"--link", link});
  ASSERT_TRUE(unitsim.Started());
  const auto device_path = unitsim.ReadLine();
  ASSERT_TRUE(device_path.has_value());
  EXPECT_EQ(std::filesystem::read_symlink(link), *device_path);

  {
    const UniqueFd device = OpenDevice(link);
    ASSERT_TRUE(device.Valid());
    EXPECT_EQ(Exchange(device.Get(), "tt"), "\r");
    EXPECT_EQ(Exchange(device.Get(), "uu"), "0\r");
  }
  // Connecting again after the panel has let go.
  const UniqueFd device = OpenDevice(*device_path);
  ASSERT_TRUE(device.Valid());
  ASSERT_TRUE(unitsim.Tell("alarm on\n"));
  // The status line comes after the alarm line has been taken, so the exchange sees it.
  ASSERT_TRUE(unitsim.Tell("status\n"));
  const auto status = unitsim.ReadLine();
  ASSERT_TRUE(status.has_value());
  EXPECT_NE(status->find("alarm=on"), std::string::npos) << *status;
  EXPECT_EQ(Exchange(device.Get(), "uu"), "1\r");

  ASSERT_TRUE(unitsim.Tell("quit\n"));
  EXPECT_EQ(unitsim.WaitForExit(), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(link));
}

TEST_F(UnitsimProcess, HangUpReachesThePanel) {
  Unitsim unitsim({});
  ASSERT_TRUE(unitsim.Started());
  const auto device_path = unitsim.ReadLine();
  ASSERT_TRUE(device_path.has_value());
  const UniqueFd device = OpenDevice(*device_path);
  ASSERT_TRUE(device.Valid());

  ASSERT_TRUE(unitsim.Tell("hangup\n"));
  pollfd entry{device.Get(), POLLIN, 0};
  ASSERT_EQ(::poll(&entry, 1, RemainingMs(Clock::now() + kPatience)), 1);
  EXPECT_NE(entry.revents & POLLHUP, 0);
  EXPECT_EQ(unitsim.WaitForExit(), 0);
}

TEST_F(UnitsimProcess, EndOfStandardInputEndsIt) {
  Unitsim unitsim({});
  ASSERT_TRUE(unitsim.Started());
  ASSERT_TRUE(unitsim.ReadLine().has_value());
  unitsim.CloseStdin();
  EXPECT_EQ(unitsim.WaitForExit(), 0);
}

// The control input may be a pipe fed by anything; a line without end is refused, not kept.
TEST_F(UnitsimProcess, OverlongControlLineIsRefusedAndTheNextOneTaken) {
  Unitsim unitsim({});
  ASSERT_TRUE(unitsim.Started());
  ASSERT_TRUE(unitsim.ReadLine().has_value());
  ASSERT_TRUE(unitsim.Tell("alarm " + std::string(1 << 20, '1')));
  ASSERT_TRUE(unitsim.Tell("\nalarm on\nstatus\n"));

  const auto status = unitsim.ReadLine();
  ASSERT_TRUE(status.has_value());
  EXPECT_NE(status->find("alarm=on"), std::string::npos) << *status;
  EXPECT_EQ(unitsim.ReadErrorLine(),
            "orvane-unitsim: a control line longer than 4096 bytes is ignored");
}

class UnitsimSignalTest : public UnitsimProcess, public testing::WithParamInterface<int> {};

TEST_P(UnitsimSignalTest, WithoutStdinItRunsUntilSignalledAndThenTidiesUp) {
  const std::string link = dir_.Path() / "unit";
  Unitsim unitsim({"--no-stdin", "--link", link});
  ASSERT_TRUE(unitsim.Started());
  ASSERT_TRUE(unitsim.ReadLine().has_value());
  unitsim.CloseStdin();
  const UniqueFd device = OpenDevice(link);
  ASSERT_TRUE(device.Valid());
  EXPECT_EQ(Exchange(device.Get(), "vv"), "23\r");

  unitsim.Signal(GetParam());
  EXPECT_EQ(unitsim.WaitForExit(), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(link));
}

INSTANTIATE_TEST_SUITE_P(Signals, UnitsimSignalTest, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(UnitsimProcess, UsageErrorExitsWith64) {
  Unitsim unitsim({"--delay", "soon"});
  ASSERT_TRUE(unitsim.Started());
  EXPECT_EQ(unitsim.WaitForExit(), 64);
}

}  // namespace
}  // namespace orvane
