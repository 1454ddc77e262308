// Wherever the panel lets go of an open port, it first waits for the replies the unit still owes
// its last exchange, so the next program on the port reads none of them as its own; the wait is
// bounded as the exchange bounds it. On the headless window with the simulated unit.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/command_exchange.h"
#include "link/reply_bytes.h"
#include "link/serial_port.h"
#include "tests/controller/panel_look.h"
#include "tests/support/panel_fixture.h"

namespace orvane::test {
namespace {

// Each command of the panel's answered a little later than the receive window: the first
// attempt times out, the repeat reads its reply, and the reply to the repeat is still owed.
constexpr int kLateMs = CommandExchange::kReceiveWindowMs + 200;

// What another program reads in answer to "hh" when it opens the port as soon as the panel
// has let go of it, the unit in time again: its own answer, or the text of whatever it read.
std::string NextProgramReads(PanelFixture& panel) {
  panel.line.Faults().delay_ms = 0;
  CSerialPort port(panel.device);
  if (!port.OpenPort(PanelFixture::kPortPath)) return "the port did not open";
  port.Purge();
  CommandExchange exchange(port, panel.clock);
  const ReplyCode code = exchange.SendCommand("hh");
  port.ClosePort();
  return code == RC_DATA ? std::string(ReplyBytes(exchange))
                         : "reply code " + std::to_string(static_cast<int>(code));
}

struct LetGoCase {
  std::string name;
  // Brings the panel, the unit late, to where it lets go of the port, and runs it to its end.
  std::function<void(PanelFixture&)> let_go;
  std::vector<BoxSeen> boxes;
};

void PrintTo(const LetGoCase& c, std::ostream* os) { *os << c.name; }

void ConnectThenLate(PanelFixture& p) {
  ASSERT_TRUE(p.Connect());
  p.line.Faults().delay_ms = kLateMs;
}

const LetGoCase kLetGoCases[] = {
    {"Disconnect",
     [](PanelFixture& p) {
       ConnectThenLate(p);
       p.window.Click(IDC_DISCONNECT);
       p.window.Settle();
     },
     {}},
    {"Exit",
     [](PanelFixture& p) {
       ConnectThenLate(p);
       p.window.MenuExit();
       p.window.Settle();
     },
     {}},
    // Asked for while the poll is on its way: the close box is handled once it has ended.
    {"CloseBoxAfterAPoll",
     [](PanelFixture& p) {
       ConnectThenLate(p);
       p.window.Later(kPollTimerMs + 1, [&p] { p.window.CloseBox(); });
       ASSERT_TRUE(p.window.RunUntil([&p] { return p.window.Ended(); }, 10'000));
     },
     {{"Are you sure you want to exit?", "Action", MsgButtons::kYesNo, MsgIcon::kWarning}}},
    // "cc" goes unanswered; the version query after it is still answered late.
    {"FailurePath",
     [](PanelFixture& p) {
       p.device.unanswered = {"cc"};
       p.line.Faults().delay_ms = kLateMs;
       ASSERT_FALSE(p.Connect());
     },
     {kUnitLostBox}},
    {"ConnectAnsweredWithANumber",
     [](PanelFixture& p) {
       p.unit.SetAnswer("tt", "7");
       p.line.Faults().delay_ms = kLateMs;
       ASSERT_FALSE(p.Connect());
     },
     {{"No response from Unit. Check connections and/or COM port.\r\n"
       " Then reconnect after closing this window.",
       "Error", MsgButtons::kOk, MsgIcon::kWarning}}},
};

class LetGoTest : public testing::TestWithParam<LetGoCase> {};

TEST_P(LetGoTest, LeavesNoReplyOwedForTheNextProgram) {
  PanelFixture panel;
  ASSERT_NO_FATAL_FAILURE(GetParam().let_go(panel));
  ASSERT_FALSE(panel.device.IsOpen());
  EXPECT_EQ(BoxesOf(panel.window), GetParam().boxes);
  EXPECT_FALSE(panel.window.WaitingOnUnit());

  EXPECT_EQ(NextProgramReads(panel), "1234");
}

INSTANTIATE_TEST_SUITE_P(Paths, LetGoTest, testing::ValuesIn(kLetGoCases),
                         [](const testing::TestParamInfo<LetGoCase>& info) {
                           return info.param.name;
                         });

// A silent unit sends nothing more, so the wait before the port is let go of ends after one
// attempt's span of quiet, as the wait before an exchange would: Exit takes its five attempts
// per command, and one such wait after each, no more.
TEST(LetGoBoundTest, ExitWithASilentUnitWaitsOneQuietSpanAfterEachCommand) {
  // An attempt: the command's two letters and carriage return, a millisecond each, then the
  // receive window, which ends just past 500 ms.
  constexpr std::int64_t kSilentExchangeMs =
      CommandExchange::kAttempts * (3 + CommandExchange::kReceiveWindowMs + 1);
  struct Case {
    bool shutter_open;
    std::int64_t takes_ms;
  };
  for (const Case& c : {Case{false, kSilentExchangeMs + CommandExchange::kOwedQuietMs},
                        Case{true, 2 * (kSilentExchangeMs + CommandExchange::kOwedQuietMs)}}) {
    SCOPED_TRACE(c.shutter_open ? "shutter open" : "shutter closed");
    PanelFixture panel;
    if (c.shutter_open) {
      panel.unit.SetWarmupMs(0);
      panel.unit.Answer("bb", 0);
      panel.unit.Answer("mm", 0);
    }
    ASSERT_TRUE(panel.Connect());
    panel.line.Faults().silent = true;
    const std::int64_t start = panel.clock.NowMs();

    panel.window.MenuExit();
    panel.window.Settle();

    ASSERT_TRUE(panel.window.Ended());
    EXPECT_FALSE(panel.device.IsOpen());
    EXPECT_EQ(panel.clock.NowMs() - start, c.takes_ms);
  }
}

}  // namespace
}  // namespace orvane::test
