// Clients that misbehave, whatever carries their bytes (the Unix socket, the named pipe on
// Windows): no client can stall the panel, grow its memory or keep the others waiting.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "script_service/control_socket_server.h"
#include "tests/controller/script_fixture.h"
#include "ui/control_ids.h"

namespace orvane::test {
namespace {

using Lines = std::vector<std::string>;

struct ScriptClientsTest : ::testing::Test, ScriptFixture {};

// The rest of a long line is dropped however it arrives, and the next line is served.
TEST_F(ScriptClientsTest, OverlongLineIsAnsweredOnceAndItsRestDropped) {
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
TEST_F(ScriptClientsTest, FiftyClientsAtOnceAreEachAnsweredOnce) {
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

// The one turned away is closed at once on Linux; a pipe's instance is kept while its client
// may still be reading the answer, until the second poll tick at the latest.
TEST_F(ScriptClientsTest, ClientsPastTheCapAreTurnedAwayBusy) {
  ASSERT_TRUE(panel.Connect());
  std::vector<std::unique_ptr<ScriptClient>> scripts;
  for (int i = 0; i < ControlSocketServer::kMaxClients; ++i) scripts.push_back(Script());
  const std::unique_ptr<ScriptClient> late = Script();
  EXPECT_EQ(late->Answers(), Lines{"ERROR busy"});
  EXPECT_TRUE(panel.window.RunUntil([&late] { return late->ClosedByPanel(); }, 3 * kPollTimerMs));
  scripts.front()->Vanish();
  panel.window.Settle();
  EXPECT_EQ(Ask("vv\n"), Lines{"DATA 23"});
}

TEST_F(ScriptClientsTest, ClientThatVanishesMidRequestLeavesThePanelWorking) {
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
TEST_F(ScriptClientsTest, ClientThatNeverReadsIsDroppedAndOthersGoOn) {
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

}  // namespace
}  // namespace orvane::test
