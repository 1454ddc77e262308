// The control socket under bad input and bad company: it lives only while a session does, opens
// only to the user's own processes, and no client can stall the panel or grow its memory.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/unique_fd.h"
#include "script_service/control_socket_server.h"
#include "tests/controller/script_fixture.h"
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

// The rest of a long line is dropped however it arrives, and the next line is served.
TEST_F(ScriptSocketTest, OverlongLineIsAnsweredOnceAndItsRestDropped) {
  ASSERT_TRUE(panel.Connect());
  panel.ClearCommands();
  const std::unique_ptr<ScriptClient> script = Script();
  script->Send(std::string(60, 'x'));
  panel.window.Settle();
  script->Send(std::string(600, 'y'));
  panel.window.Settle();
  script->Send("zzz\nvv\n");
  panel.window.Settle();
  EXPECT_EQ(script->Answers(), (Lines{"ERROR request over 47 characters", "DATA 23"}));
  EXPECT_EQ(CommandsBesidesPolls(), Lines{"vv"});
}

// All arrive before the panel is idle again, so those past the queue hear "busy" at once; the
// rest are served in turn.
TEST_F(ScriptSocketTest, FiftyClientsAtOnceAreEachAnsweredOnce) {
  ASSERT_TRUE(panel.Connect());
  std::vector<std::unique_ptr<ScriptClient>> scripts;
  for (int i = 0; i < 50; ++i) scripts.push_back(std::make_unique<ScriptClient>(Socket()));
  for (const auto& script : scripts) script->Send("vv\n");
  panel.window.Settle();
  int served = 0;
  for (const auto& script : scripts) {
    const Lines answers = script->Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0] == "DATA 23" || answers[0] == "ERROR busy") << answers[0];
    served += answers[0] == "DATA 23";
  }
  EXPECT_GE(served, 16);
  EXPECT_TRUE(panel.dlg.View().connected);
}

TEST_F(ScriptSocketTest, ClientsPastTheCapAreTurnedAwayBusy) {
  ASSERT_TRUE(panel.Connect());
  std::vector<std::unique_ptr<ScriptClient>> scripts;
  for (int i = 0; i < ControlSocketServer::kMaxClients; ++i) scripts.push_back(Script());
  const std::unique_ptr<ScriptClient> late = Script();
  EXPECT_EQ(late->Answers(), Lines{"ERROR busy"});
  EXPECT_TRUE(late->ClosedByPanel());
  scripts.front()->Vanish();
  panel.window.Settle();
  EXPECT_EQ(Ask("vv\n"), Lines{"DATA 23"});
}

TEST_F(ScriptSocketTest, ClientThatVanishesMidRequestLeavesThePanelWorking) {
  ASSERT_TRUE(panel.Connect());
  panel.line.Faults().delay_ms = 300;
  const std::unique_ptr<ScriptClient> script = Script();
  script->Send("bb\n");
  panel.window.Later(100, [&script] { script->Vanish(); });
  panel.window.Settle();
  EXPECT_TRUE(panel.unit.LampOn());
  EXPECT_TRUE(panel.dlg.View().connected);
  EXPECT_EQ(Ask("vv\n"), Lines{"DATA 23"});
}

// Every bad line is answered at once, so a sender that never reads fills its answers up until
// the panel lets it go.
TEST_F(ScriptSocketTest, ClientThatNeverReadsIsDroppedAndOthersGoOn) {
  ASSERT_TRUE(panel.Connect());
  const std::unique_ptr<ScriptClient> flood = Script();
  std::string junk;
  for (int i = 0; i < 1024; ++i) junk += "\x01\n";
  bool dropped = false;
  for (int round = 0; round < 100'000 && !dropped; ++round) {
    dropped = flood->SendSome(junk) < 0;
    panel.window.Settle();
  }
  EXPECT_TRUE(dropped);
  EXPECT_TRUE(panel.dlg.View().connected);
  EXPECT_EQ(Ask("vv\n"), Lines{"DATA 23"});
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
