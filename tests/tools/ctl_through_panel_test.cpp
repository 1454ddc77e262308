// orvane-ctl when a panel holds the port and shares it on its control socket. A stand-in panel
// here answers canned lines, so that each answer's printing and exit status show without the
// toolkit; the unit behind the port is orvane-unitsim, which shows what went direct.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "base/unique_fd.h"
#include "script_service/control_socket_path.h"
#include "tests/link/unitsim_child.h"
#include "tests/support/child_process.h"
#include "tests/support/temporary_folder.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;

using Answers = std::map<std::string, std::string>;

constexpr uid_t kNobody = 65534;

UniqueFd Listen(const fs::path& path) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd.Get(), 4) != 0) {
    return {};
  }
  return fd;
}

// Waits for `fd` to be readable; false when `stop` (unless -1) becomes readable first.
bool Readable(int fd, int stop) {
  pollfd watched[2] = {{fd, POLLIN, 0}, {stop, POLLIN, 0}};
  while (::poll(watched, 2, -1) < 0 && errno == EINTR) {
  }
  return (watched[1].revents & POLLIN) == 0;
}

// Answers each request line from `answers`; a request it has no answer for closes the
// connection, as a panel that goes away mid-request. Runs until `stop` becomes readable.
void ServeCanned(int listener, const Answers& answers, int stop,
                 const std::function<void(const std::string&)>& heard) {
  while (Readable(listener, stop)) {
    const UniqueFd client(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
    std::string pending;
    char buffer[256];
    for (bool open = client.Valid(); open && Readable(client.Get(), stop);) {
      const ssize_t got = ::read(client.Get(), buffer, sizeof buffer);
      if (got <= 0) break;
      pending.append(buffer, static_cast<std::size_t>(got));
      for (std::size_t end; open && (end = pending.find('\n')) != std::string::npos;) {
        const std::string request = pending.substr(0, end);
        pending.erase(0, end + 1);
        heard(request);
        const auto answer = answers.find(request);
        open = answer != answers.end();
        if (open) {
          const std::string line = answer->second + '\n';
          open = ::send(client.Get(), line.data(), line.size(), MSG_NOSIGNAL) ==
                 static_cast<ssize_t>(line.size());
        }
      }
    }
  }
}

// A panel's control socket at the place orvane-ctl looks for it, served by a thread.
class CannedPanel {
 public:
  CannedPanel(const fs::path& path, Answers answers)
      : path_(path), answers_(std::move(answers)), listener_(Listen(path)) {
    int ends[2];
    if (!listener_.Valid() || ::pipe2(ends, O_CLOEXEC) != 0) return;
    stop_read_ = UniqueFd(ends[0]);
    stop_write_ = UniqueFd(ends[1]);
    thread_ = std::thread([this] {
      ServeCanned(listener_.Get(), answers_, stop_read_.Get(), [this](const std::string& r) {
        const std::lock_guard lock(mutex_);
        requests_.push_back(r);
      });
    });
  }
  ~CannedPanel() {
    if (thread_.joinable()) {
      (void)!::write(stop_write_.Get(), "x", 1);
      thread_.join();
    }
    fs::remove(path_);
  }

  bool Serving() const { return thread_.joinable(); }
  std::vector<std::string> Requests() {
    const std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  fs::path path_;
  Answers answers_;
  UniqueFd listener_;
  UniqueFd stop_read_;
  UniqueFd stop_write_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

// A runtime directory of the test's own, which orvane-ctl inherits, so that no panel of the
// user's is found and nothing is left in the user's.
class CtlThroughPanelTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) old_runtime_ = old;
    ASSERT_FALSE(runtime_.Path().empty());
    ::setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
    std::string error;
    ASSERT_TRUE(PrepareControlSocketDir(ControlSocketDir(), error)) << error;
    ASSERT_FALSE(sim_.Path().empty()) << "orvane-unitsim did not start";
  }
  void TearDown() override {
    if (old_runtime_) {
      ::setenv("XDG_RUNTIME_DIR", old_runtime_->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
  }

  fs::path SocketPath() const { return ControlSocketPath(sim_.Path()); }
  const std::string& Port() const { return sim_.Path(); }

  ChildProcess::Outcome RunCtl(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {ORVANE_CTL_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return ChildProcess(argv).Finish();
  }

  std::string Note(long pid) const {
    return "orvane-ctl: through the panel that holds " + Port() + " (pid " + std::to_string(pid) +
           ")\n";
  }

 private:
  std::optional<std::string> old_runtime_;
  TemporaryFolder runtime_{"ctl-test", "/tmp"};
  UnitSim sim_{{}};
};

struct PanelCase {
  std::string name;
  Answers answers;
  std::vector<std::string> args;  // after --port DEVICE
  int exit_code;
  std::string out;
  std::string err_after_note;  // a part of what follows the note; empty: nothing follows
  std::vector<std::string> requests;
};

void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
const PanelCase kPanelCases[] = {
    {"AnswersPrintAsTheUnitsReplies",
     {{"vv", "DATA 23"}, {"bb", "ACK"}, {"xx", "REFUSED"}, {"hh", R"(DATA \x00\\)"}},
     {"send", "vv", "bb", "xx", "hh"}, 0, "vv DATA 23\nbb ACK\nxx REFUSED\nhh DATA \\x00\\\\\n", "",
     {"vv", "bb", "xx", "hh"}},
    {"ErrorIsPrintedAndEndsWithFour", {{"tt", "ERROR the panel holds the session"}},
     {"send", "tt", "vv"}, 4, "tt ERROR the panel holds the session\n", "", {"tt"}},
    {"NoResponseEndsWithThree", {{"uu", "NO_RESPONSE"}},
     {"send", "uu", "vv"}, 3, "uu NO_RESPONSE\n", "", {"uu"}},
    {"StatusDecodesTheBits", {{"uu", "DATA 37"}}, {"status"}, 0,
     "Alarm: On\nLamp: Off\nShutter: Open\nShutter Home: Pass\nLamp Ready: No\nLock: On\n", "",
     {"uu"}},
    {"StatusThatIsNoNumber", {{"uu", "DATA 12345"}}, {"status"}, 1, "uu DATA 12345\n",
     "not a number", {"uu"}},
    {"StatusRefusedByThePanel", {{"uu", "ERROR busy"}}, {"status"}, 4, "uu ERROR busy\n", "",
     {"uu"}},
    {"PanelGoneMidRequest", {{"vv", "DATA 23"}}, {"send", "vv", "bb", "zz"}, 3, "vv DATA 23\n",
     "the panel closed the connection", {"vv", "bb"}},
    {"AnswerInOtherWords", {{"vv", "OK 23"}}, {"send", "vv", "bb"}, 3, "",
     "the panel answered 'OK 23'", {"vv"}},
};
// clang-format on

class CtlPanelAnswersTest : public CtlThroughPanelTest,
                            public testing::WithParamInterface<PanelCase> {};

TEST_P(CtlPanelAnswersTest, PrintAndEndAsDocumented) {
  const PanelCase& c = GetParam();
  CannedPanel panel(SocketPath(), c.answers);
  ASSERT_TRUE(panel.Serving());
  std::vector<std::string> args = {"--port", Port()};
  args.insert(args.end(), c.args.begin(), c.args.end());

  const ChildProcess::Outcome outcome = RunCtl(args);

  EXPECT_EQ(outcome.exit_code, c.exit_code) << outcome.err;
  EXPECT_EQ(outcome.out, c.out);
  const std::string note = Note(::getpid());
  ASSERT_TRUE(outcome.err.starts_with(note)) << outcome.err;
  const std::string rest = outcome.err.substr(note.size());
  if (c.err_after_note.empty()) {
    EXPECT_EQ(rest, "");
  } else {
    EXPECT_NE(rest.find(c.err_after_note), std::string::npos) << rest;
  }
  EXPECT_EQ(panel.Requests(), c.requests);
}

INSTANTIATE_TEST_SUITE_P(Cases, CtlPanelAnswersTest, testing::ValuesIn(kPanelCases),
                         [](const auto& info) { return info.param.name; });

// What went to the unit itself: the simulated unit's own answer, and no note.
void ExpectDirect(const ChildProcess::Outcome& outcome) {
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "vv DATA 23\n");
  EXPECT_EQ(outcome.err, "");
}

TEST_F(CtlThroughPanelTest, DirectNeverAsksThePanel) {
  CannedPanel panel(SocketPath(), {{"vv", "DATA 99"}});
  ASSERT_TRUE(panel.Serving());
  ExpectDirect(RunCtl({"--direct", "--port", Port(), "send", "vv"}));
  EXPECT_TRUE(panel.Requests().empty());
}

TEST_F(CtlThroughPanelTest, SocketLeftByAPanelThatIsGoneIsPassedBy) {
  ASSERT_TRUE(Listen(SocketPath()).Valid());  // closed at once; the socket file stays
  ASSERT_TRUE(fs::exists(SocketPath()));
  ExpectDirect(RunCtl({"--port", Port(), "send", "vv"}));
}

TEST_F(CtlThroughPanelTest, AnotherNameOfTheDeviceFindsTheSamePanel) {
  CannedPanel panel(SocketPath(), {{"vv", "DATA 99"}});
  ASSERT_TRUE(panel.Serving());
  const fs::path link = SocketPath().parent_path() / "unit-link";
  fs::create_symlink(Port(), link);
  const ChildProcess::Outcome outcome = RunCtl({"--port", link.string(), "send", "vv"});
  EXPECT_EQ(outcome.out, "vv DATA 99\n");
  EXPECT_NE(outcome.err.find("through the panel"), std::string::npos) << outcome.err;
}

// A script asks where the panel serves a port, by any of the port's names, and is told only
// of a socket that a panel serves now: none, or one that a panel left behind, is no answer.
TEST_F(CtlThroughPanelTest, SocketPrintsThePathOfTheServingPanelOnly) {
  const std::string nobody = "orvane-ctl: no panel serves " + Port() + " to scripts\n";
  ChildProcess::Outcome outcome = RunCtl({"--port", Port(), "socket"});
  EXPECT_EQ(outcome.exit_code, 3);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, nobody);

  ASSERT_TRUE(Listen(SocketPath()).Valid());  // closed at once; the socket file stays
  outcome = RunCtl({"--port", Port(), "socket"});
  EXPECT_EQ(outcome.exit_code, 3);
  EXPECT_EQ(outcome.err, nobody);
  fs::remove(SocketPath());

  CannedPanel panel(SocketPath(), {});
  ASSERT_TRUE(panel.Serving());
  const fs::path link = SocketPath().parent_path() / "unit-link";
  fs::create_symlink(Port(), link);
  for (const std::string& name : {Port(), link.string()}) {
    outcome = RunCtl({"--port", name, "socket"});
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_EQ(outcome.out, SocketPath().string() + "\n");
    EXPECT_EQ(outcome.err, "");
  }
  EXPECT_TRUE(panel.Requests().empty());
}

// A socket in our place that another user serves (one who made a /tmp directory before us,
// say) gets none of our commands; it is named, and the port is opened directly.
TEST_F(CtlThroughPanelTest, SocketOfAnotherUserIsPassedBy) {
  if (::geteuid() != 0) GTEST_SKIP() << "serving as another user needs root";
  // Our path, taken before the stranger's runtime directory would be another.
  const fs::path socket = SocketPath();
  // The stranger may bind in our place for as long as it takes.
  const fs::path dir = socket.parent_path();
  fs::permissions(dir.parent_path(), fs::perms::owner_all | fs::perms::others_exec);
  fs::permissions(dir, fs::perms::owner_all | fs::perms::others_all);
  int ready[2];
  ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
  const pid_t stranger = ::fork();
  if (stranger == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(1);
    const UniqueFd listener = Listen(socket);
    if (!listener.Valid()) ::_exit(1);
    (void)!::write(ready[1], "x", 1);
    ServeCanned(listener.Get(), {{"vv", "DATA 99"}}, -1, [](const std::string&) {});
    ::_exit(0);
  }
  ::close(ready[1]);
  char byte = 0;
  const bool serving = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  fs::permissions(dir, fs::perms::owner_all);
  const ChildProcess::Outcome outcome = RunCtl({"--port", Port(), "send", "vv"});
  ::kill(stranger, SIGKILL);
  ::waitpid(stranger, nullptr, 0);
  ASSERT_TRUE(serving) << "the other user's socket did not start";
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "vv DATA 23\n");
  EXPECT_EQ(outcome.err,
            "orvane-ctl: " + socket.string() + " is served by another user: not used\n");
}

// The control socket's directory as another user could have left it for us.
struct RefusedDirCase {
  std::string name;
  bool needs_root;
  // Makes `dir`, using `elsewhere` where it needs a second directory; false when it cannot.
  std::function<bool(const fs::path& dir, const fs::path& elsewhere)> make;
};

void PrintTo(const RefusedDirCase& c, std::ostream* os) { *os << c.name; }

const RefusedDirCase kRefusedDirCases[] = {
    {"OpenToOthers", false,
     [](const fs::path& dir, const fs::path&) {
       return ::mkdir(dir.c_str(), 0700) == 0 && ::chmod(dir.c_str(), 0777) == 0;
     }},
    {"LinkToADirectoryOfOurs", false,
     [](const fs::path& dir, const fs::path& elsewhere) {
       return ::mkdir(elsewhere.c_str(), 0700) == 0 &&
              ::symlink(elsewhere.c_str(), dir.c_str()) == 0;
     }},
    {"OfAnotherUser", true,
     [](const fs::path& dir, const fs::path&) {
       return ::mkdir(dir.c_str(), 0700) == 0 && ::chown(dir.c_str(), kNobody, kNobody) == 0;
     }},
};

class CtlRefusedDirTest : public CtlThroughPanelTest,
                          public testing::WithParamInterface<RefusedDirCase> {};

// Only where the panel itself would serve: a socket in a directory that another user owns, may
// write, or has put a link at gets none of our commands, whoever serves it, and the port is
// opened directly.
TEST_P(CtlRefusedDirTest, SocketThereIsPassedBy) {
  const RefusedDirCase& c = GetParam();
  if (c.needs_root && ::geteuid() != 0) GTEST_SKIP() << "giving a directory away needs root";
  const fs::path dir = SocketPath().parent_path();
  fs::remove_all(dir);
  ASSERT_TRUE(c.make(dir, dir.string() + "-elsewhere"));
  CannedPanel panel(SocketPath(), {{"vv", "DATA 99"}});
  ASSERT_TRUE(panel.Serving());
  ExpectDirect(RunCtl({"--port", Port(), "send", "vv"}));
  EXPECT_TRUE(panel.Requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, CtlRefusedDirTest, testing::ValuesIn(kRefusedDirCases),
                         [](const auto& info) { return info.param.name; });

// A socket whose server takes no connection (its queue is full: a panel that hangs) is
// reported after a second, instead of holding the script.
TEST_F(CtlThroughPanelTest, PanelThatDoesNotAcceptIsReported) {
  const UniqueFd listener = Listen(SocketPath());
  ASSERT_TRUE(listener.Valid());
  std::vector<UniqueFd> queued;
  for (;;) {
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, SocketPath().c_str(), sizeof address.sun_path - 1);
    if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      ASSERT_EQ(errno, EAGAIN) << std::strerror(errno);
      break;
    }
    queued.push_back(std::move(fd));
  }
  // The old wait was 30 s; the deadline fails the test well before.
  const ChildProcess::Outcome outcome =
      ChildProcess({ORVANE_CTL_PATH, "--port", Port(), "send", "vv"}).Finish(10000);
  EXPECT_EQ(outcome.exit_code, 3) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err,
            "orvane-ctl: the panel at " + SocketPath().string() + " does not accept\n");
}

}  // namespace
}  // namespace orvane::test
