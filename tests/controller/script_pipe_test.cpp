// The named pipe's place on Windows: it lives only while a session does, its name is the port's
// whichever way the port is written, and a pipe of that name that another program made first is
// not joined (tests/controller/script_clients_test.cpp has the clients that misbehave).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "script_service/control_socket_path.h"
#include "tests/controller/script_fixture.h"
#include "ui/control_ids.h"

// After the controller's headers, whose names (PC_NONE) <windows.h> would take for its macros.
#include "base/unique_handle.h"
#include "script_service/control_pipe.h"

namespace orvane::test {
namespace {

using Lines = std::vector<std::string>;

struct ScriptPipeTest : ::testing::Test, ScriptFixture {};

TEST_F(ScriptPipeTest, LivesWhileTheSessionLasts) {
  EXPECT_FALSE(ScriptClient(Socket()).Connected());
  ASSERT_TRUE(panel.Connect());
  EXPECT_EQ(Ask("vv\n"), Lines{"DATA 23"});
  // A script finds the pipe from this line.
  EXPECT_EQ(panel.window.ConsoleLines(),
            Lines{"OrvaneGUIV2: control socket: " + Socket().string()});
  const std::unique_ptr<ScriptClient> script = Script();
  panel.window.Click(IDC_DISCONNECT);
  panel.window.Settle();
  ASSERT_FALSE(panel.dlg.View().connected);
  EXPECT_TRUE(script->ClosedByPanel());
  EXPECT_FALSE(ScriptClient(Socket()).Connected());
}

TEST(ControlPipeNameTest, IsThePortsWhicheverWayItIsWritten) {
  EXPECT_EQ(ControlSocketPathOfPort("COM3").string(), R"(\\.\pipe\orvane-COM3)");
  EXPECT_EQ(ControlSocketPathOfPort("com3"), ControlSocketPathOfPort("COM3"));
  EXPECT_EQ(ControlSocketPathOfPort(R"(\\.\COM12)").string(), R"(\\.\pipe\orvane-COM12)");
  EXPECT_EQ(ControlSocketPathOfPort("sim").string(), R"(\\.\pipe\orvane-SIM)");
}

// What is no port never becomes a pipe's name, nor is served (link/port_name.h has the rule).
TEST(ControlPipeNameTest, NoneForANameThatIsNoPort) {
  for (const char* name : {"LPT1", "COM0", "COM256", R"(..\x)", R"(\\.\pipe\x)", "COM3 ", ""}) {
    EXPECT_EQ(ControlPipeName(name), std::nullopt) << name;
  }
}

TEST_F(ScriptPipeTest, APipeAnotherProgramMadeFirstIsNotJoined) {
  const UniqueHandle other(CreateNamedPipeW(Socket().wstring().c_str(), PIPE_ACCESS_DUPLEX,
                                            PIPE_TYPE_BYTE, PIPE_UNLIMITED_INSTANCES, 512, 512, 0,
                                            nullptr));
  ASSERT_TRUE(other.Valid());
  ASSERT_TRUE(panel.Connect());
  EXPECT_TRUE(panel.dlg.View().connected);
  // Said to whoever started the panel, not to the operator in a box.
  ASSERT_EQ(panel.window.ConsoleLines().size(), 1u);
  EXPECT_EQ(panel.window.ConsoleLines()[0],
            "OrvaneGUIV2: scripts cannot reach the unit: " + Socket().string() +
                " is served by another program");
  EXPECT_EQ(panel.window.Boxes().size(), 0u);
}

}  // namespace
}  // namespace orvane::test
