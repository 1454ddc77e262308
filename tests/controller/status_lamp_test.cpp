// The status board, the lamp, shutter, alarm and lamp-hours controls it drives, and the lamp,
// version and alarm procedures, on the headless window with the simulated unit.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/controller/panel_look.h"
#include "tests/support/panel_fixture.h"

namespace orvane::test {
namespace {

using Commands = std::vector<std::string>;

Commands Repeated(const std::string& command) {
  return Commands(CommandExchange::kAttempts, command);
}

// Lets one poll run with the unit reporting `status`.
void PollWith(PanelFixture& panel, const std::string& status) {
  panel.unit.SetAnswer("uu", status);
  panel.window.RunFor(kPollTimerMs);
}

// The board from top to bottom: each LED with the colour it lights in.
struct BoardRow {
  int left;
  int left_color;
  int right;
  int right_color;
};
constexpr BoardRow kBoard[] = {
    {IDC_LED_ALARM_ON, LED_RED, IDC_LED_ALARM_OFF, LED_GREEN},
    {IDC_LED_SHUTTER_HOME_FAULT, LED_RED, IDC_LED_SHUTTER_HOME_PASS, LED_GREEN},
    {IDC_LED_LAMP_ON, LED_GREEN, IDC_LED_LAMP_OFF, LED_RED},
    {IDC_LED_LAMP_READY_YES, LED_GREEN, IDC_LED_LAMP_READY_NO, LED_RED},
    {IDC_LED_SHUTTER_OPEN, LED_GREEN, IDC_LED_SHUTTER_CLOSE, LED_GREEN},
    {IDC_LED_LOCK_ON, LED_GREEN, IDC_LED_LOCK_OFF, LED_GREEN},
};

struct BoardCase {
  std::string reply;
  std::set<int> lit_left;  // the rows whose left LED the reply lights
};

class StatusBoardTest : public ::testing::TestWithParam<BoardCase> {};

TEST_P(StatusBoardTest, EachBitDrivesItsRow) {
  const BoardCase& c = GetParam();
  PanelFixture panel;
  ASSERT_TRUE(panel.Connect());

  PollWith(panel, c.reply);

  for (const BoardRow& row : kBoard) {
    const bool left = c.lit_left.contains(row.left);
    EXPECT_EQ(panel.window.GetLedAppearance(row.left),
              (LedAppearance{row.left_color, left ? LED_LIT : LED_GREY, LED_ROUND}))
        << row.left;
    EXPECT_EQ(panel.window.GetLedAppearance(row.right),
              (LedAppearance{row.right_color, left ? LED_GREY : LED_LIT, LED_ROUND}))
        << row.right;
  }
  EXPECT_EQ(panel.window.IsEnabled(IDC_CLEAR_ALARM), c.lit_left.contains(IDC_LED_ALARM_ON));
}

INSTANTIATE_TEST_SUITE_P(
    StatusLamp, StatusBoardTest,
    ::testing::Values(BoardCase{"0", {}}, BoardCase{"1", {IDC_LED_ALARM_ON}},
                      BoardCase{"2", {IDC_LED_LAMP_ON}}, BoardCase{"4", {IDC_LED_SHUTTER_OPEN}},
                      BoardCase{"8", {IDC_LED_SHUTTER_HOME_FAULT}},
                      BoardCase{"16", {IDC_LED_LAMP_READY_YES}}, BoardCase{"32", {IDC_LED_LOCK_ON}},
                      BoardCase{"63",
                                {IDC_LED_ALARM_ON, IDC_LED_SHUTTER_HOME_FAULT, IDC_LED_LAMP_ON,
                                 IDC_LED_LAMP_READY_YES, IDC_LED_SHUTTER_OPEN, IDC_LED_LOCK_ON}},
                      // Bits above the six rows carry nothing.
                      BoardCase{"64", {}}),
    [](const ::testing::TestParamInfo<BoardCase>& info) { return "Status" + info.param.reply; });

TEST(StatusLamp, EveryDecodedReplyRedrawsAllTwelveLeds) {
  PanelFixture panel;
  ASSERT_TRUE(panel.Connect());
  std::vector<int> before;
  for (const BoardRow& row : kBoard) {
    before.push_back(panel.window.Redraws(row.left) + panel.window.Redraws(row.right));
  }

  panel.window.RunFor(kPollTimerMs);

  for (std::size_t i = 0; i < std::size(kBoard); ++i) {
    EXPECT_EQ(panel.window.Redraws(kBoard[i].left) + panel.window.Redraws(kBoard[i].right),
              before[i] + 2);
  }
}

struct UnusableReply {
  std::string name;
  std::string reply;
  std::vector<BoxSeen> boxes;
};

class UnusableStatusTest : public ::testing::TestWithParam<UnusableReply> {};

TEST_P(UnusableStatusTest, ChangesNothingAndKeepsTheSession) {
  const UnusableReply& c = GetParam();
  PanelFixture panel;
  ASSERT_TRUE(panel.Connect());
  panel.ClearCommands();
  const PanelLook before = LookOf(panel.window);
  const int redraws_before = panel.window.Redraws(IDC_LED_LOCK_ON);

  PollWith(panel, c.reply);

  EXPECT_EQ(panel.Commands(), Commands{"uu"});
  EXPECT_EQ(LookOf(panel.window), before);
  EXPECT_EQ(panel.window.Redraws(IDC_LED_LOCK_ON), redraws_before);
  EXPECT_EQ(BoxesOf(panel.window), c.boxes);
  EXPECT_TRUE(panel.dlg.View().connected);
}

INSTANTIATE_TEST_SUITE_P(StatusLamp, UnusableStatusTest,
                         ::testing::Values(UnusableReply{"FiveDigits", "12345", {}},
                                           UnusableReply{"Letter", "1a", {}},
                                           UnusableReply{"Acknowledgement", "", {}},
                                           UnusableReply{"Refusal", "e", {kCommandWrongBox}}),
                         [](const ::testing::TestParamInfo<UnusableReply>& info) {
                           return info.param.name;
                         });

// Where the lamp stands when a status reply comes, reached through the unit and the operator.
struct LampScene {
  const char* name;
  void (*reach)(PanelFixture&);
};

// The lamp off, as the session's first reply found it.
const LampScene kLampOff{"LampOff", [](PanelFixture& p) { ASSERT_TRUE(p.Connect()); }};
// The lamp switched on at the unit before Connect and still warming up: the session's first
// replies leave the lamp buttons as the disconnected panel had them.
const LampScene kWarmingAtConnect{"WarmingAtConnect", [](PanelFixture& p) {
                                    p.unit.SetWarmupMs(60'000);
                                    p.unit.Answer("bb", p.clock.NowMs());
                                    ASSERT_TRUE(p.Connect());
                                  }};
// The lamp already ready when the session started.
const LampScene kReadyAtConnect{"ReadyAtConnect", [](PanelFixture& p) {
                                  p.unit.SetWarmupMs(0);
                                  p.unit.Answer("bb", p.clock.NowMs());
                                  ASSERT_TRUE(p.Connect());
                                }};
// The lamp switched on from the panel and warmed up.
const LampScene kReadyInSession{"ReadyInSession",
                                [](PanelFixture& p) { ASSERT_TRUE(p.ConnectWithLampReady()); }};

struct LampPanel {
  bool on;   // Turn Lamp ON enabled
  bool off;  // Turn Lamp OFF enabled
  bool ready;
  bool refresh_pending;
  friend bool operator==(const LampPanel&, const LampPanel&) = default;
};

void PrintTo(const LampPanel& p, std::ostream* os) {
  *os << "{on " << p.on << ", off " << p.off << ", ready " << p.ready << ", refresh "
      << p.refresh_pending << "}";
}

LampPanel LampPanelOf(PanelFixture& panel) {
  const ControllerView view = panel.dlg.View();
  return {panel.window.IsEnabled(IDC_LAMP_ON), panel.window.IsEnabled(IDC_LAMP_OFF),
          view.lamp_ready, view.lamp_refresh_pending};
}

// Rule for the lamp buttons: the first row whose condition holds applies.
struct LampButtonsCase {
  std::string name;
  LampScene scene;
  int status;
  LampPanel before;
  LampPanel after;
};

class LampButtonsTest : public ::testing::TestWithParam<LampButtonsCase> {};

TEST_P(LampButtonsTest, FollowTheStatus) {
  const LampButtonsCase& c = GetParam();
  PanelFixture panel;
  ASSERT_NO_FATAL_FAILURE(c.scene.reach(panel));
  ASSERT_EQ(LampPanelOf(panel), c.before) << c.scene.name;

  PollWith(panel, std::to_string(c.status));

  EXPECT_EQ(LampPanelOf(panel), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    StatusLamp, LampButtonsTest,
    ::testing::Values(
        // name, where the lamp stands, status: {on, off, ready, refresh} before -> after
        LampButtonsCase{"ReadyWinsOverFault",
                        kLampOff,
                        63,
                        {true, false, false, false},
                        {false, true, true, false}},
        LampButtonsCase{"FaultDisablesBoth",
                        kReadyInSession,
                        8 | 2,
                        {false, true, true, false},
                        {false, false, false, false}},
        LampButtonsCase{"FaultDisablesTurnLampOn",
                        kLampOff,
                        8,
                        {true, false, false, false},
                        {false, false, false, false}},
        LampButtonsCase{"WarmingUpLeavesThemAlone",
                        kReadyAtConnect,
                        2,
                        {false, true, true, true},
                        {false, true, true, true}},
        LampButtonsCase{"OffAfterReady",
                        kReadyInSession,
                        0,
                        {false, true, true, false},
                        {true, false, false, false}},
        LampButtonsCase{"OffAtSessionStart",
                        kWarmingAtConnect,
                        0,
                        {false, false, false, true},
                        {true, false, false, false}}),
    [](const ::testing::TestParamInfo<LampButtonsCase>& info) { return info.param.name; });

// Rule for the shutter buttons, with the lamp-ready flag as the lamp rule leaves it.
struct ShutterButtonsCase {
  std::string name;
  LampScene scene;
  bool plain_open;  // the operator opened the shutter without the exposure timer
  int status;
  bool open_before;
  bool close_before;
  bool open_after;
  bool close_after;
};

class ShutterButtonsTest : public ::testing::TestWithParam<ShutterButtonsCase> {};

TEST_P(ShutterButtonsTest, FollowTheStatus) {
  const ShutterButtonsCase& c = GetParam();
  PanelFixture panel;
  ASSERT_NO_FATAL_FAILURE(c.scene.reach(panel));
  if (c.plain_open) {
    panel.window.Click(IDC_EXPOSURE_TIMER);
    panel.window.Click(IDC_SHUTTER_OPEN);
    panel.window.Settle();
  }
  ASSERT_EQ(panel.window.IsEnabled(IDC_SHUTTER_OPEN), c.open_before);
  ASSERT_EQ(panel.window.IsEnabled(IDC_SHUTTER_CLOSE), c.close_before);

  PollWith(panel, std::to_string(c.status));

  EXPECT_EQ(panel.window.IsEnabled(IDC_SHUTTER_OPEN), c.open_after);
  EXPECT_EQ(panel.window.IsEnabled(IDC_SHUTTER_CLOSE), c.close_after);
}

INSTANTIATE_TEST_SUITE_P(
    StatusLamp, ShutterButtonsTest,
    ::testing::Values(
        // name, where the lamp stands, plain open, status, open, close -> open, close
        ShutterButtonsCase{"Open", kReadyInSession, false, 63, true, false, false, true},
        // The reply's own Lamp Ready lets Open be enabled.
        ShutterButtonsCase{"ClosedAndReady", kLampOff, false, 16, false, false, true, false},
        ShutterButtonsCase{"ClosedByTheUnitAndReady", kReadyInSession, true, 16, false, true, true,
                           false},
        // The lamp-off row has just cleared the ready flag.
        ShutterButtonsCase{"ClosedNotReady", kReadyInSession, false, 0, true, false, false, false},
        ShutterButtonsCase{"ClosedNotReadyKeepsClose", kReadyInSession, true, 0, false, true, false,
                           true}),
    [](const ::testing::TestParamInfo<ShutterButtonsCase>& info) { return info.param.name; });

// No session shows its status with Disconnect disabled, so the window is set up by hand for
// the one row of the rule that needs it: the buttons are left as they are.
TEST(StatusLamp, ShutterButtonsStayWhileDisconnectIsDisabled) {
  PanelFixture panel;
  ASSERT_TRUE(panel.Connect());
  panel.window.EnableControl(IDC_DISCONNECT, false);
  panel.window.EnableControl(IDC_SHUTTER_CLOSE, true);

  PollWith(panel, "16");

  EXPECT_FALSE(panel.window.IsEnabled(IDC_SHUTTER_OPEN));
  EXPECT_TRUE(panel.window.IsEnabled(IDC_SHUTTER_CLOSE));
}

// A reply with the lamp off, not ready and no fault gives Turn Lamp ON back after a fault had
// taken both lamp buttons away; right after "bb" was accepted it does not, since the unit has
// not yet reported the lamp on.
TEST(StatusLamp, TurnLampOnComesBackAfterAFaultButNotRightAfterLampOn) {
  struct Case {
    std::string name;
    std::function<void(PanelFixture&)> act;
    bool lamp_on_after;
  };
  const Case cases[] = {
      {"fault cleared with the lamp off",
       [](PanelFixture& p) {
         p.unit.SetShutterHomeFault(true);
         p.window.RunFor(kPollTimerMs);
         ASSERT_FALSE(p.window.IsEnabled(IDC_LAMP_ON));
         ASSERT_FALSE(p.window.IsEnabled(IDC_LAMP_OFF));
         p.unit.SetShutterHomeFault(false);
       },
       true},
      {"lamp on accepted, status not yet following",
       [](PanelFixture& p) {
         p.unit.SetAnswer("uu", "0");
         p.window.Click(IDC_LAMP_ON);
         p.window.Settle();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelFixture panel;
    ASSERT_TRUE(panel.Connect());
    ASSERT_TRUE(panel.window.IsEnabled(IDC_LAMP_ON));
    c.act(panel);

    panel.window.RunFor(2 * kPollTimerMs);

    EXPECT_EQ(panel.window.IsEnabled(IDC_LAMP_ON), c.lamp_on_after);
    EXPECT_FALSE(panel.window.IsEnabled(IDC_LAMP_OFF));
  }
}

// The lamp that was ready in the last session has been switched off and on again at the unit:
// the new session waits for its own report of Lamp Ready before it offers Open.
TEST(StatusLamp, ANewSessionDoesNotTakeTheLastSessionsReadyLamp) {
  PanelFixture panel;
  ASSERT_TRUE(panel.ConnectWithLampReady());
  panel.window.Click(IDC_DISCONNECT);
  panel.window.Settle();
  ASSERT_FALSE(panel.dlg.View().connected);
  panel.unit.SetWarmupMs(60'000);
  panel.unit.Answer("ss", panel.clock.NowMs());
  panel.unit.Answer("bb", panel.clock.NowMs());

  ASSERT_TRUE(panel.Connect());
  panel.window.RunFor(2 * kPollTimerMs);

  EXPECT_EQ(panel.window.GetLedAppearance(IDC_LED_LAMP_READY_NO).mode, LED_LIT);
  EXPECT_FALSE(panel.window.IsEnabled(IDC_SHUTTER_OPEN));
  EXPECT_FALSE(panel.window.IsEnabled(IDC_LAMP_ON));
  EXPECT_FALSE(panel.window.IsEnabled(IDC_LAMP_OFF));
}

TEST(StatusLamp, TheFirstReplyOfASessionReadsTheLampHoursOnlyOnce) {
  PanelFixture panel;
  ASSERT_TRUE(panel.Connect());
  panel.ClearCommands();
  panel.unit.SetWarmupMs(0);
  // Lamp on: still no new reading while the button stays enabled.
  panel.window.Click(IDC_LAMP_ON);
  panel.window.Settle();
  panel.window.RunFor(kPollTimerMs);
  panel.window.RunFor(kPollTimerMs);
  EXPECT_EQ(panel.Commands(), (Commands{"bb", "uu", "uu"}));
}

TEST(StatusLamp, AnUnansweredLampHoursQueryStillLetsTheButtonRulesRun) {
  PanelFixture panel;
  panel.device.unanswered = {"hh"};

  EXPECT_FALSE(panel.Connect());

  Commands sent{"tt", "ll", "uu"};
  const Commands lost = Repeated("hh");
  sent.insert(sent.end(), lost.begin(), lost.end());
  EXPECT_EQ(panel.Commands(), sent);
  EXPECT_EQ(BoxesOf(panel.window), std::vector<BoxSeen>{kUnitLostBox});
  // The lamp-off row ran on the session's first reply before the loss was reported.
  EXPECT_FALSE(panel.dlg.View().lamp_refresh_pending);
}

struct ReadingCase {
  std::string reply;
  std::string shown;
  std::vector<BoxSeen> boxes;
};

class LampHoursTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(LampHoursTest, ShowsOnlyAUsableNumber) {
  const ReadingCase& c = GetParam();
  PanelFixture panel;
  ASSERT_TRUE(panel.Connect());
  panel.unit.SetAnswer("hh", c.reply);

  panel.window.Click(IDC_LAMP_HOURS_GET);
  panel.window.Settle();

  EXPECT_EQ(panel.window.GetText(IDC_LAMP_HOURS_EDIT), c.shown);
  EXPECT_TRUE(panel.window.IsEnabled(IDC_LAMP_HOURS_GET));
  EXPECT_EQ(BoxesOf(panel.window), c.boxes);
}

INSTANTIATE_TEST_SUITE_P(StatusLamp, LampHoursTest,
                         ::testing::Values(ReadingCase{"0", "0", {}},
                                           // What the first status reply read stays.
                                           ReadingCase{"12345", "1234", {}},
                                           ReadingCase{"", "1234", {}},
                                           ReadingCase{"e", "1234", {kCommandWrongBox}}),
                         [](const ::testing::TestParamInfo<ReadingCase>& info) {
                           return "Reply" + std::to_string(info.index);
                         });

TEST(StatusLamp, TheVersionIsShownOnlyFromTenToNinetyNine) {
  struct Case {
    int reported;
    std::string shown;
  };
  for (const Case& c :
       {Case{9, ""}, Case{10, "1.0"}, Case{23, "2.3"}, Case{99, "9.9"}, Case{100, ""}}) {
    SCOPED_TRACE(c.reported);
    PanelFixture panel;
    panel.unit.SetVersion(c.reported);
    ASSERT_TRUE(panel.Connect());
    EXPECT_EQ(panel.window.GetText(IDC_VERSION_EDIT), c.shown);
  }
}

TEST(StatusLamp, LampOnWarmsUpToReadyWithBothButtonsLockedMeanwhile) {
  PanelFixture panel;
  panel.unit.SetWarmupMs(2000);
  ASSERT_TRUE(panel.Connect());
  panel.ClearCommands();

  panel.window.Click(IDC_LAMP_ON);
  panel.window.Settle();
  EXPECT_EQ(panel.Commands(), Commands{"bb"});

  panel.window.RunFor(1000);
  EXPECT_EQ(panel.window.GetLedAppearance(IDC_LED_LAMP_ON).mode, LED_LIT);
  EXPECT_EQ(panel.window.GetLedAppearance(IDC_LED_LAMP_READY_NO).mode, LED_LIT);
  EXPECT_FALSE(panel.window.IsEnabled(IDC_LAMP_ON));
  EXPECT_FALSE(panel.window.IsEnabled(IDC_LAMP_OFF));
  EXPECT_FALSE(panel.window.IsEnabled(IDC_SHUTTER_OPEN));

  ASSERT_TRUE(panel.window.RunUntil([&] { return panel.window.IsEnabled(IDC_LAMP_OFF); }, 3000));
  EXPECT_EQ(panel.window.GetLedAppearance(IDC_LED_LAMP_READY_YES).mode, LED_LIT);
  EXPECT_FALSE(panel.window.IsEnabled(IDC_LAMP_ON));
  EXPECT_TRUE(panel.window.IsEnabled(IDC_SHUTTER_OPEN));
  EXPECT_FALSE(panel.window.IsEnabled(IDC_SHUTTER_CLOSE));
}

const BoxSeen kLampOffQuestion{"Are you sure you want to turn lamp off?", "Info",
                               MsgButtons::kYesNo, MsgIcon::kNone};

TEST(StatusLamp, LampOffAsksAndOnYesReadsTheStatusAtOnce) {
  for (const MsgResult answer : {MsgResult::kNo, MsgResult::kYes}) {
    const bool yes = answer == MsgResult::kYes;
    SCOPED_TRACE(yes ? "Yes" : "No");
    PanelFixture panel;
    ASSERT_TRUE(panel.ConnectWithLampReady());
    panel.ClearCommands();
    panel.window.AnswerQuestions({answer});

    panel.window.Click(IDC_LAMP_OFF);
    panel.window.Settle();

    EXPECT_EQ(BoxesOf(panel.window), std::vector<BoxSeen>{kLampOffQuestion});
    EXPECT_EQ(panel.Commands(), yes ? (Commands{"ss", "uu"}) : Commands{});
    EXPECT_EQ(panel.window.IsEnabled(IDC_LAMP_ON), yes);
    EXPECT_EQ(panel.window.IsEnabled(IDC_LAMP_OFF), !yes);
    EXPECT_EQ(panel.window.GetLedAppearance(IDC_LED_LAMP_OFF).mode == LED_LIT, yes);
  }
}

TEST(StatusLamp, LampOffClickIsIgnoredWhileBusyOrExposing) {
  struct Case {
    std::string name;
    std::function<void(PanelFixture&)> arrange;
    Commands sent;
  };
  const Case cases[] = {
      {"command pending", [](PanelFixture& p) { p.window.Click(IDC_LAMP_HOURS_GET); }, {"hh"}},
      {"timed exposure",
       [](PanelFixture& p) {
         ASSERT_TRUE(p.StartTimedExposure());
         // Open took the button away; the next reply with the lamp ready gives it back.
         p.window.RunFor(kPollTimerMs);
         ASSERT_TRUE(p.window.IsEnabled(IDC_LAMP_OFF));
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelFixture panel;
    ASSERT_TRUE(panel.ConnectWithLampReady());
    ASSERT_NO_FATAL_FAILURE(c.arrange(panel));
    panel.ClearCommands();

    panel.window.Click(IDC_LAMP_OFF);
    panel.window.Settle();

    EXPECT_TRUE(panel.window.Boxes().empty());
    EXPECT_EQ(panel.Commands(), c.sent);
    EXPECT_TRUE(panel.window.IsEnabled(IDC_LAMP_OFF));
  }
}

TEST(StatusLamp, LampOffWhoseStatusGoesUnansweredLosesTheUnit) {
  PanelFixture panel;
  ASSERT_TRUE(panel.ConnectWithLampReady());
  panel.ClearCommands();
  panel.device.unanswered = {"uu"};

  panel.window.Click(IDC_LAMP_OFF);
  panel.window.Settle();

  Commands sent{"ss"};
  const Commands lost = Repeated("uu");
  sent.insert(sent.end(), lost.begin(), lost.end());
  EXPECT_EQ(panel.Commands(), sent);
  EXPECT_EQ(BoxesOf(panel.window), (std::vector<BoxSeen>{kLampOffQuestion, kUnitLostBox}));
  ExpectDisconnectedPanel(panel.window);
}

TEST(StatusLamp, ClearAlarmStaysDisabledAfterAPlainAcknowledgementUntilTheNextStatus) {
  struct Case {
    std::string reply;
    bool enabled_at_once;
  };
  for (const Case& c : {Case{"", false}, Case{"0", true}}) {
    SCOPED_TRACE("reply \"" + c.reply + "\"");
    PanelFixture panel;
    panel.unit.SetAlarm(true);
    ASSERT_TRUE(panel.Connect());
    ASSERT_TRUE(panel.window.IsEnabled(IDC_CLEAR_ALARM));
    // The fixed reply leaves the alarm standing, so the next status enables the button again.
    panel.unit.SetAnswer("aa", c.reply);

    panel.window.Click(IDC_CLEAR_ALARM);
    panel.window.Settle();
    EXPECT_EQ(panel.window.IsEnabled(IDC_CLEAR_ALARM), c.enabled_at_once);

    panel.window.RunFor(kPollTimerMs);
    EXPECT_TRUE(panel.window.IsEnabled(IDC_CLEAR_ALARM));
  }
}

// A timed exposure counting down, started from the panel.
void StartTimedExposure(PanelFixture& panel) {
  ASSERT_TRUE(panel.ConnectWithLampReady());
  ASSERT_TRUE(panel.StartTimedExposure());
}

TEST(StatusLamp, EachPollLetsTheCountdownTickWhileTheShutterIsOpen) {
  PanelFixture panel;
  ASSERT_NO_FATAL_FAILURE(StartTimedExposure(panel));
  ASSERT_TRUE(panel.window.RunUntil([&] { return panel.dlg.View().pending == PC_QUERY_STATUS; },
                                    kPollTimerMs * 2));
  const std::string before = panel.window.GetText(IDC_EXPOSURE_EDIT);

  panel.window.Settle();

  EXPECT_NE(panel.window.GetText(IDC_EXPOSURE_EDIT), before);
  EXPECT_EQ(panel.window.StalledPumps(), 0);
}

TEST(StatusLamp, TheShutterReportedClosedEndsARunningCountdownAtItsNextTick) {
  PanelFixture panel;
  ASSERT_NO_FATAL_FAILURE(StartTimedExposure(panel));
  panel.ClearCommands();
  panel.unit.SetAnswer("uu", "50");  // lamp on and ready, locked, shutter closed

  ASSERT_TRUE(panel.window.RunUntil([&] { return !panel.Commands().empty(); }, kPollTimerMs * 2));

  EXPECT_FALSE(panel.dlg.View().exposure_active);
  EXPECT_FALSE(panel.window.TimerRunning(kCountdownTimerId));
  EXPECT_TRUE(panel.window.IsEnabled(IDC_SHUTTER_OPEN));
  EXPECT_FALSE(panel.window.IsEnabled(IDC_SHUTTER_CLOSE));
}

// One that stands still at 0% is over too, at once: the operator gets Turn Lamp OFF and Open
// back without first changing the intensity.
TEST(StatusLamp, TheShutterReportedClosedEndsAStandingCountdown) {
  PanelFixture panel;
  ASSERT_NO_FATAL_FAILURE(StartTimedExposure(panel));
  panel.window.SelectRow(IDC_INTENSITY_LIST, 0);
  panel.window.Click(IDC_INTENSITY_SET);
  panel.window.Settle();
  panel.window.RunFor(kCountdownTimerMs);
  ASSERT_FALSE(panel.window.TimerRunning(kCountdownTimerId));
  ASSERT_TRUE(panel.dlg.View().exposure_active);
  panel.unit.SetAnswer("uu", "50");  // lamp on and ready, locked, shutter closed

  panel.window.RunFor(kPollTimerMs);

  EXPECT_FALSE(panel.dlg.View().exposure_active);
  EXPECT_EQ(panel.window.GetText(IDC_EXPOSURE_EDIT), panel.dlg.View().stored_exposure);
  EXPECT_EQ(panel.window.GetLedAppearance(IDC_LED_EXPOSURE).mode, LED_GREY);
  EXPECT_TRUE(panel.window.IsEnabled(IDC_SHUTTER_OPEN));
  EXPECT_FALSE(panel.window.IsEnabled(IDC_SHUTTER_CLOSE));
  panel.window.AnswerQuestions({MsgResult::kNo});
  panel.window.Click(IDC_LAMP_OFF);
  panel.window.Settle();
  ASSERT_NE(panel.LastBox(), nullptr);
  EXPECT_EQ(panel.LastBox()->text, "Are you sure you want to turn lamp off?");
}

}  // namespace
}  // namespace orvane::test
