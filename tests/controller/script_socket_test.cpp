// The Unix control socket's place: it lives only while a session does, in a directory of the
// user's own, and opens only to the user's own processes (tests/controller/script_clients_test.cpp
// has the clients that misbehave).
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/unique_fd.h"
#include "tests/controller/script_fixture.h"
#include "tests/support/no_descriptor_left.h"
#include "ui/control_ids.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

struct ScriptSocketTest : ::testing::Test, ScriptFixture {};

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

// A socket bound at `path`, listening or (closed at once) left behind as by a crash.
UniqueFd BindAt(const fs::path& path, bool listen) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  fs::create_directories(path.parent_path());
  fs::permissions(path.parent_path(), fs::perms::owner_all, fs::perm_options::replace);
  ::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  if (listen) ::listen(fd.Get(), 4);
  return listen ? std::move(fd) : UniqueFd();
}

TEST_F(ScriptSocketTest, LivesPrivatelyWhileTheSessionLasts) {
  EXPECT_FALSE(fs::exists(Socket()));
  ASSERT_TRUE(panel.Connect());
  EXPECT_TRUE(S_ISSOCK(ModeOf(Socket())));
  EXPECT_EQ(ModeOf(Socket()) & 0777, 0600u);
  EXPECT_EQ(ModeOf(Socket().parent_path()) & 0777, 0700u);
  const std::unique_ptr<ScriptClient> script = Script();
  panel.window.Click(IDC_DISCONNECT);
  panel.window.Settle();
  ASSERT_FALSE(panel.dlg.View().connected);
  EXPECT_FALSE(fs::exists(Socket()));
  EXPECT_TRUE(script->ClosedByPanel());
}

TEST_F(ScriptSocketTest, ReplacesAStaleSocketButNotALiveOne) {
  BindAt(Socket(), false);
  ASSERT_TRUE(S_ISSOCK(ModeOf(Socket())));
  ASSERT_TRUE(panel.Connect());
  EXPECT_EQ(Ask("vv\n"), Lines{"DATA 23"});
  // A script finds the socket from this line, without guessing the runtime area.
  EXPECT_EQ(panel.window.ConsoleLines(),
            Lines{"OrvaneGUIV2: control socket: " + Socket().string()});
  panel.window.Click(IDC_DISCONNECT);
  panel.window.Settle();

  // Another program serves this name: the panel's session goes on without taking it over.
  const UniqueFd other = BindAt(Socket(), true);
  ASSERT_TRUE(panel.Connect());
  const ScriptClient script(Socket());
  ASSERT_TRUE(script.Connected());
  const UniqueFd accepted(::accept(other.Get(), nullptr, nullptr));
  EXPECT_TRUE(accepted.Valid());
  EXPECT_TRUE(panel.dlg.View().connected);
  // Said to whoever started the panel, not to the operator in a box.
  ASSERT_EQ(panel.window.ConsoleLines().size(), 2u);
  EXPECT_TRUE(
      panel.window.ConsoleLines()[1].starts_with("OrvaneGUIV2: scripts cannot reach the unit: "));
  EXPECT_EQ(panel.window.Boxes().size(), 0u);
}

// The panel that has no descriptor left for a script goes on with its session, says so once,
// and takes the script once it can, at a poll tick.
TEST_F(ScriptSocketTest, OutOfDescriptorsTheSessionGoesOnAndTheScriptIsTakenLater) {
  ASSERT_TRUE(panel.Connect());
  panel.ClearCommands();
  const std::unique_ptr<ScriptClient> script = std::make_unique<ScriptClient>(Socket());
  ASSERT_TRUE(script->Connected());
  {
    const NoDescriptorLeft none;
    panel.window.RunFor(3 * kPollTimerMs);
    EXPECT_GE(panel.Commands().size(), 2u);
  }
  script->Send("vv\n");
  panel.window.RunFor(kPollTimerMs);
  EXPECT_EQ(script->Answers(), Lines{"DATA 23"});
  EXPECT_EQ(
      panel.window.ConsoleLines(),
      (Lines{"OrvaneGUIV2: control socket: " + Socket().string(),
             "OrvaneGUIV2: control socket " + Socket().string() +
                 " takes no new connection until a script leaves: " + std::strerror(EMFILE)}));
  EXPECT_TRUE(panel.dlg.View().connected);
}

// The directory and socket are opened to everyone here, so that only the check on the
// connection itself keeps another user out.
TEST_F(ScriptSocketTest, PeerOfAnotherUserIsRefused) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  ASSERT_TRUE(panel.Connect());
  for (const fs::path& dir : {Socket().parent_path().parent_path(), Socket().parent_path()}) {
    fs::permissions(dir, fs::perms::all, fs::perm_options::replace);
  }
  fs::permissions(Socket(), fs::perms::all, fs::perm_options::replace);
  // Taken before the stranger's runtime directory would be another.
  const fs::path socket = Socket();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Exit status: 0 refused, 1 answered, 2 could not even try.
    constexpr uid_t kNobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      ::_exit(2);
    }
    ScriptClient stranger(socket);
    const bool sent = stranger.Connected() && stranger.Send("vv\n");
    [[maybe_unused]] const ssize_t signalled = ::write(ready[1], "x", 1);
    if (!sent) ::_exit(2);
    while (!stranger.ClosedByPanel()) {
      if (!stranger.Answers().empty()) ::_exit(1);
      ::usleep(1000);
    }
    ::_exit(stranger.Answers().empty() ? 0 : 1);
  }
  ::close(ready[1]);
  char signal;
  ASSERT_EQ(::read(ready[0], &signal, 1), 1);
  ::close(ready[0]);
  panel.window.Settle();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the stranger was answered, 2: it could not connect";
  EXPECT_TRUE(panel.dlg.View().connected);
}

}  // namespace
}  // namespace orvane::test
