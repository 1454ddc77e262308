#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "controller/edit_colours.h"
#include "controller/exposure_time.h"
#include "tests/controller/panel_look.h"
#include "tests/support/panel_fixture.h"
#include "ui/control_ids.h"
#include "ui/led.h"

namespace orvane::test {
namespace {

constexpr LedAppearance kCounting{LED_RED, LED_LIT, LED_ROUND};
constexpr LedAppearance kStopped{LED_RED, LED_GREY, LED_ROUND};
// Far longer than any countdown here, so that a loop that never gets there fails the test.
constexpr std::int64_t kLimitMs = 60'000;
// The unit's stored time, 12.5 s.
constexpr std::int64_t kExposureMs = 12'500;
// The unit's status with the lamp on and ready, the shutter open and the lock on: a unit that
// keeps its shutter open, so that only the panel's own countdown ends an exposure.
constexpr const char* kShutterHeldOpen = "54";

// A session with the lamp ready, the unit at 50% and 12.5 s, and the timed mode on.
class ShutterExposureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(f.Connect());
    ASSERT_TRUE(f.LampReady());
    ASSERT_EQ(Text(), "12.5");
    f.ClearCommands();
  }

  std::string Text() { return f.window.GetText(IDC_EXPOSURE_EDIT); }
  LedAppearance ExposureLed() { return f.window.GetLedAppearance(IDC_LED_EXPOSURE); }
  // {background, text} that a control asks for; nothing for the toolkit's defaults.
  std::optional<std::pair<Rgb, Rgb>> Colours(int control) {
    const std::optional<ControlColours> colours = f.window.ColoursOf(control);
    if (!colours) return std::nullopt;
    return std::pair{colours->background, colours->text};
  }
  std::optional<std::pair<Rgb, Rgb>> StateColours(EditState state) {
    return std::pair{kExposureEditColours[state].background, kExposureEditColours[state].text};
  }
  bool Sent(const std::string& command) const {
    return std::ranges::find(f.Commands(), command) != f.Commands().end();
  }
  // The operator clicks a button, which takes the focus, and the panel becomes idle.
  void Press(int button) {
    f.window.SetFocus(button);
    f.window.Click(button);
    f.window.Settle();
  }
  void Type(const std::string& text) {
    f.window.TypeText(IDC_EXPOSURE_EDIT, text);
    f.window.Settle();
  }
  void PressEnter() {
    f.window.PressKey(kKeyReturn);
    f.window.Settle();
  }
  void StartTimedExposure() { ASSERT_TRUE(f.StartTimedExposure()); }
  bool ExposureActive() const { return f.dlg.View().exposure_active; }
  EditState EditStateNow() const { return f.dlg.View().edit_state; }
  // One tick of the countdown timer at the moment `at_ms`, with nothing else falling due.
  void TickAt(std::int64_t at_ms) {
    f.clock.AdvanceTo(at_ms);
    f.window.DeliverTick(kCountdownTimerId);
  }
  // Ticks every period, as the timer does when nothing holds the thread.
  int TicksUntilEnd() {
    int ticks = 0;
    while (ExposureActive() && ticks < 100'000) {
      TickAt(f.clock.NowMs() + kCountdownTimerMs);
      ++ticks;
    }
    return ticks;
  }
  bool RunUntilExposureEnds() {
    return f.window.RunUntil([this] { return !ExposureActive(); }, kLimitMs);
  }
  void SetIntensityLevel(int level) {
    f.window.SelectRow(IDC_INTENSITY_LIST, level);
    Press(IDC_INTENSITY_SET);
    ASSERT_EQ(f.dlg.View().intensity_index, level);
  }
  void ExpectBox(const std::string& text, const std::string& caption, MsgIcon icon) {
    ExpectLastBox(f.window, text, caption, icon);
  }

  PanelFixture f;
};

struct ShownAt {
  std::int64_t elapsed_ms;  // since the unit accepted "oo"
  const char* shown;
};

// The tenths not yet fully elapsed: never 0.0, nor a tenth less, while time is left.
constexpr ShownAt kCountdownShown[] = {
    {94, "12.5"},    {100, "12.4"},   {101, "12.4"},   {6250, "6.3"},
    {12'399, "0.2"}, {12'400, "0.1"}, {12'499, "0.1"},
};

TEST_F(ShutterExposureTest, CountdownShowsTheTimeLeftOnTheClockAndEndsWhenItIsUp) {
  StartTimedExposure();
  const std::int64_t accepted = f.clock.NowMs();
  EXPECT_EQ(Text(), "12.5");
  EXPECT_EQ(ExposureLed(), kCounting);
  EXPECT_TRUE(f.window.TimerRunning(kCountdownTimerId));

  for (const ShownAt& at : kCountdownShown) {
    TickAt(accepted + at.elapsed_ms);
    ASSERT_EQ(Text(), at.shown) << at.elapsed_ms << " ms";
    ASSERT_TRUE(ExposureActive()) << at.elapsed_ms << " ms";
  }

  TickAt(accepted + kExposureMs);
  EXPECT_FALSE(ExposureActive());
  EXPECT_EQ(Text(), "12.5");
  EXPECT_EQ(ExposureLed(), kStopped);
  EXPECT_FALSE(f.window.TimerRunning(kCountdownTimerId));
  EXPECT_TRUE(f.window.IsEnabled(IDC_SHUTTER_OPEN));
  EXPECT_FALSE(f.window.IsEnabled(IDC_SHUTTER_CLOSE));
  // The countdown only shows the time: the unit closes the shutter itself.
  EXPECT_EQ(f.Commands(), std::vector<std::string>{"oo"});
}

// A lagging unit holds the thread past half a second at every poll, and the first attempt of
// each times out: the ticks of that time are lost, and none of it is taken off twice.
TEST_F(ShutterExposureTest, TicksLostToALaggingUnitNeitherSlowNorHastenTheCountdown) {
  StartTimedExposure();
  const std::int64_t accepted = f.clock.NowMs();
  f.unit.SetAnswer("uu", kShutterHeldOpen);
  f.line.Faults().delay_ms = CommandExchange::kReceiveWindowMs + 200;
  f.window.RunFor(5000);
  ASSERT_TRUE(ExposureActive());
  f.line.Faults().delay_ms = 0;

  ASSERT_TRUE(RunUntilExposureEnds());

  const std::int64_t ended = f.clock.NowMs() - accepted;
  EXPECT_GE(ended, kExposureMs);
  EXPECT_LE(ended, kExposureMs + kCountdownTimerMs);
  EXPECT_TRUE(f.dlg.View().connected);
}

TEST_F(ShutterExposureTest, ShutterReportedClosedEndsTheCountdownAtTheNextTick) {
  StartTimedExposure();
  f.unit.Answer("zz", f.clock.NowMs());  // closed at the unit, unknown to the panel

  // A poll comes within a second; the countdown alone would run for almost twelve.
  EXPECT_TRUE(f.window.RunUntil([&] { return !ExposureActive(); }, 1000));
  EXPECT_EQ(Text(), "12.5");
  EXPECT_EQ(ExposureLed(), kStopped);
}

TEST_F(ShutterExposureTest, CloseDuringTheCountdownStopsItWithoutMarkingTheEdit) {
  StartTimedExposure();
  f.window.RunFor(500);
  f.window.SetFocus(IDC_EXPOSURE_EDIT);
  f.window.Settle();

  f.window.Click(IDC_SHUTTER_CLOSE);
  f.window.Settle();

  EXPECT_TRUE(Sent("zz"));
  EXPECT_FALSE(ExposureActive());
  EXPECT_FALSE(f.window.TimerRunning(kCountdownTimerId));
  EXPECT_EQ(Text(), "12.5");
  EXPECT_EQ(ExposureLed(), kStopped);
  EXPECT_TRUE(f.window.IsEnabled(IDC_SHUTTER_OPEN));
  EXPECT_FALSE(f.window.IsEnabled(IDC_SHUTTER_CLOSE));
  // The set time came back while the exposure was still active, so it is no edit.
  EXPECT_EQ(EditStateNow(), kEditNormal);
}

struct SetHeldBack {
  const char* name;
  bool entered_before;  // a time confirmed with Enter before the shutter opened: Set enabled
  int focus_at_end;
};

void PrintTo(const SetHeldBack& c, std::ostream* os) { *os << c.name; }

constexpr SetHeldBack kSetHeldBack[] = {
    {"FocusInTheEdit", false, IDC_EXPOSURE_EDIT},
    {"SetEnabledBefore", true, IDC_INTENSITY_LIST},
};

class SetDuringExposureTest : public ShutterExposureTest,
                              public ::testing::WithParamInterface<SetHeldBack> {};

// While the edit box shows the time left, nothing can send that time as the exposure time.
// At the end the stored time comes back in the normal colours, and Set is as it was.
TEST_P(SetDuringExposureTest, NeverSendsTheTimeLeftAndGivesSetBackAsItWas) {
  const SetHeldBack& c = GetParam();
  if (c.entered_before) {
    Type("30");
    PressEnter();
    ASSERT_TRUE(f.window.IsEnabled(IDC_EXPOSURE_SET));
  }
  StartTimedExposure();
  EXPECT_FALSE(f.window.IsEnabled(IDC_EXPOSURE_SET));
  f.window.RunFor(2000);
  Type("7");
  PressEnter();
  EXPECT_FALSE(f.window.IsEnabled(IDC_EXPOSURE_SET));
  Press(IDC_EXPOSURE_SET);
  f.window.SetFocus(c.focus_at_end);

  ASSERT_TRUE(RunUntilExposureEnds());

  EXPECT_EQ(Text(), "12.5");
  EXPECT_EQ(EditStateNow(), kEditNormal);
  EXPECT_EQ(Colours(IDC_EXPOSURE_EDIT), StateColours(kEditNormal));
  EXPECT_EQ(f.window.IsEnabled(IDC_EXPOSURE_SET), c.entered_before);
  EXPECT_TRUE(std::ranges::none_of(f.Commands(), [](const std::string& command) {
    return command.starts_with('c') && command != "cc";
  })) << testing::PrintToString(f.Commands());
}

INSTANTIATE_TEST_SUITE_P(Cases, SetDuringExposureTest, ::testing::ValuesIn(kSetHeldBack),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShutterExposureTest, ClearedCheckBoxDisablesTheEditWhichCountsOnToTheStoredTime) {
  StartTimedExposure();
  Press(IDC_EXPOSURE_TIMER);
  EXPECT_FALSE(f.window.IsEnabled(IDC_EXPOSURE_EDIT));

  TickAt(f.clock.NowMs() + 5000);
  EXPECT_EQ(Text(), "7.5");
  TicksUntilEnd();
  EXPECT_EQ(Text(), "12.5");
}

// The check box decides only how the next Open opens: Close ends a timed exposure as the tick
// does, with the stored time back in the disabled edit rather than the time left.
TEST_F(ShutterExposureTest, CloseWithTheCheckBoxClearedMeanwhilePutsTheStoredTimeBack) {
  StartTimedExposure();
  f.window.RunFor(2000);
  Press(IDC_EXPOSURE_TIMER);
  ASSERT_FALSE(f.window.IsChecked(IDC_EXPOSURE_TIMER));
  ASSERT_NE(Text(), "12.5");

  Press(IDC_SHUTTER_CLOSE);

  EXPECT_TRUE(Sent("zz"));
  EXPECT_FALSE(ExposureActive());
  EXPECT_EQ(Text(), "12.5");
}

// The box shows the time left, which is no entry of the operator's, whatever colour the entry it
// replaced had.
TEST_F(ShutterExposureTest, ATimedOpenShowsTheTimeLeftInTheNormalColours) {
  for (const char* entry : {"5", "0.1"}) {
    Type(entry);
    if (std::string(entry) == "0.1") PressEnter();
    ASSERT_NE(EditStateNow(), kEditNormal) << entry;

    StartTimedExposure();

    EXPECT_EQ(EditStateNow(), kEditNormal) << entry;
    EXPECT_EQ(Colours(IDC_EXPOSURE_EDIT), StateColours(kEditNormal)) << entry;
    Press(IDC_SHUTTER_CLOSE);
    ASSERT_FALSE(ExposureActive());
  }
}

struct IntensityChange {
  const char* name;
  int row;  // picked before the click; -1 for none
  int button;
  bool resumes;
};

void PrintTo(const IntensityChange& change, std::ostream* os) { *os << change.name; }

// At 0% the countdown stands still; an accepted change sets it going from the time shown,
// except a step down from 0%, which leaves the unit dark.
constexpr IntensityChange kIntensityChanges[] = {
    {"Up", -1, IDC_INTENSITY_UP, true},
    {"Set", 2, IDC_INTENSITY_SET, true},
    {"Down", -1, IDC_INTENSITY_DOWN, false},
};

class StandingCountdownTest : public ShutterExposureTest,
                              public ::testing::WithParamInterface<IntensityChange> {};

TEST_P(StandingCountdownTest, CountsNoTimeAndAnAcceptedChangeResumesFromWhereItStood) {
  const IntensityChange& change = GetParam();
  StartTimedExposure();
  const std::int64_t accepted = f.clock.NowMs();
  f.unit.SetAnswer("uu", kShutterHeldOpen);
  TickAt(accepted + 1000);
  SetIntensityLevel(0);
  const std::int64_t stood = f.clock.NowMs() + kCountdownTimerMs;
  TickAt(stood);
  const std::int64_t left = accepted + kExposureMs - stood;
  const std::string shown = ExposureDisplayText(static_cast<std::int32_t>((left + 99) / 100));
  ASSERT_EQ(Text(), shown);
  ASSERT_TRUE(ExposureActive());
  ASSERT_FALSE(f.window.TimerRunning(kCountdownTimerId));
  ASSERT_EQ(ExposureLed(), kStopped);

  // Standing counts no time, and what is typed over the box meanwhile is no time to resume.
  f.window.RunFor(20'000);
  EXPECT_TRUE(ExposureActive());
  EXPECT_EQ(Text(), shown);
  Type("999");
  if (change.row >= 0) f.window.SelectRow(IDC_INTENSITY_LIST, change.row);
  const std::int64_t asked = f.clock.NowMs();
  Press(change.button);
  const std::int64_t accepted_again = f.clock.NowMs();

  EXPECT_EQ(f.window.TimerRunning(kCountdownTimerId), change.resumes);
  EXPECT_EQ(ExposureLed(), change.resumes ? kCounting : kStopped);
  if (!change.resumes) {
    f.window.RunFor(20'000);
    EXPECT_TRUE(ExposureActive());
    return;
  }
  ASSERT_TRUE(RunUntilExposureEnds());
  EXPECT_GE(f.clock.NowMs(), asked + left);
  EXPECT_LE(f.clock.NowMs(), accepted_again + left + kCountdownTimerMs);
  EXPECT_EQ(Text(), "12.5");
}

INSTANTIATE_TEST_SUITE_P(Changes, StandingCountdownTest, ::testing::ValuesIn(kIntensityChanges),
                         [](const auto& info) { return std::string(info.param.name); });

struct SessionEnd {
  const char* name;
  bool standing;   // the exposure stands still at 0% rather than counting
  bool unit_lost;  // the unit falls silent, rather than the operator pressing Disconnect
};

void PrintTo(const SessionEnd& c, std::ostream* os) { *os << c.name; }

constexpr SessionEnd kSessionEnds[] = {
    {"UnitLostWhileCounting", false, true},
    {"DisconnectWhileStanding", true, false},
};

class SessionEndTest : public ShutterExposureTest,
                       public ::testing::WithParamInterface<SessionEnd> {};

// The exposure ends with the session: nothing of it shows on the disconnected panel, and the
// next session starts clean.
TEST_P(SessionEndTest, LeavesNoExposureBehind) {
  const SessionEnd& c = GetParam();
  StartTimedExposure();
  if (c.standing) {
    SetIntensityLevel(0);
    f.window.RunFor(kCountdownTimerMs);
    ASSERT_FALSE(f.window.TimerRunning(kCountdownTimerId));
  }
  f.window.SetFocus(IDC_EXPOSURE_EDIT);
  if (c.unit_lost) {
    f.line.Faults().silent = true;
  } else {
    f.window.Click(IDC_DISCONNECT);
  }
  ASSERT_TRUE(f.window.RunUntil([&] { return !f.dlg.View().connected; }, kLimitMs));
  f.window.Settle();

  EXPECT_FALSE(ExposureActive());
  EXPECT_FALSE(f.window.TimerRunning(kCountdownTimerId));
  EXPECT_EQ(Text(), "12.5");
  // Put back on a disconnected panel with the focus in the box: still no operator's edit.
  EXPECT_EQ(EditStateNow(), kEditNormal);
  ExpectDisconnectedPanel(f.window);
  const PanelLook look = LookOf(f.window);
  f.window.RunFor(20'000);
  EXPECT_EQ(LookOf(f.window), look);

  f.line.Faults().silent = false;
  ASSERT_TRUE(f.Connect());
  f.window.RunFor(kPollTimerMs);
  f.ClearCommands();
  f.window.AnswerQuestions({MsgResult::kYes});
  Press(IDC_LAMP_OFF);
  Press(IDC_EXPOSURE_UP);
  Type("5");
  PressEnter();
  EXPECT_EQ(f.Commands(), (std::vector<std::string>{"ss", "uu", "c0135", "cc"}));
  EXPECT_EQ(Text(), "5");
  EXPECT_TRUE(f.window.IsEnabled(IDC_EXPOSURE_SET));
}

INSTANTIATE_TEST_SUITE_P(Cases, SessionEndTest, ::testing::ValuesIn(kSessionEnds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShutterExposureTest, OpenAtZeroPercentRefusesAndShowsTheUnitsLevelAgain) {
  SetIntensityLevel(0);
  f.window.SelectRow(IDC_INTENSITY_LIST, 3);  // picked, never set
  f.window.Settle();
  f.ClearCommands();

  Press(IDC_SHUTTER_OPEN);

  ExpectBox("Intensity Level is 0%, the shutter will not open!", "Error", MsgIcon::kError);
  EXPECT_TRUE(f.Commands().empty());
  EXPECT_TRUE(f.window.IsEnabled(IDC_SHUTTER_OPEN));
  EXPECT_FALSE(f.window.IsEnabled(IDC_LAMP_OFF));
  EXPECT_FALSE(f.window.IsEnabled(IDC_INTENSITY_SET));
  EXPECT_EQ(f.window.ComboGetCurSel(IDC_INTENSITY_LIST), 0);
}

TEST_F(ShutterExposureTest, PlainOpenRunsNoCountdown) {
  Press(IDC_EXPOSURE_TIMER);
  const LedAppearance led = ExposureLed();

  Press(IDC_SHUTTER_OPEN);

  EXPECT_EQ(f.Commands(), std::vector<std::string>{"mm"});
  EXPECT_FALSE(ExposureActive());
  EXPECT_FALSE(f.window.TimerRunning(kCountdownTimerId));
  EXPECT_EQ(ExposureLed(), led);
  EXPECT_EQ(Text(), "12.5");
  EXPECT_FALSE(f.window.IsEnabled(IDC_SHUTTER_OPEN));
  EXPECT_TRUE(f.window.IsEnabled(IDC_SHUTTER_CLOSE));
}

struct EnterCase {
  const char* typed;
  const char* shown;
  bool set_enabled;
  EditState state;
};

constexpr EnterCase kEnterCases[] = {
    {"5", "5", true, kEditNormal},
    {"0.1", "0.2~999.9", false, kEditInvalid},
    {"", "0.2~999.9", false, kEditInvalid},
    {"abc", "0.2~999.9", false, kEditInvalid},
};

TEST_F(ShutterExposureTest, EnterChecksTheRangeAndColoursTheBox) {
  for (const EnterCase& c : kEnterCases) {
    Type(c.typed);
    const int redraws = f.window.Redraws(IDC_EXPOSURE_EDIT);
    PressEnter();

    EXPECT_EQ(Text(), c.shown) << '"' << c.typed << '"';
    EXPECT_EQ(f.window.IsEnabled(IDC_EXPOSURE_SET), c.set_enabled) << '"' << c.typed << '"';
    EXPECT_EQ(EditStateNow(), c.state) << '"' << c.typed << '"';
    EXPECT_EQ(Colours(IDC_EXPOSURE_EDIT), StateColours(c.state));
    EXPECT_GT(f.window.Redraws(IDC_EXPOSURE_EDIT), redraws) << "repainted at once";
  }
  EXPECT_TRUE(f.Commands().empty());
}

TEST_F(ShutterExposureTest, EnterDuringATimedExposureDoesNothing) {
  StartTimedExposure();
  Type("0.1");
  PressEnter();
  EXPECT_EQ(Text(), "0.1");
  EXPECT_EQ(EditStateNow(), kEditNormal);
}

TEST_F(ShutterExposureTest, StepClicksDuringATimedExposureAreDropped) {
  StartTimedExposure();
  f.ClearCommands();
  for (const int button : {IDC_EXPOSURE_UP, IDC_EXPOSURE_DOWN}) {
    Press(button);
    EXPECT_TRUE(f.window.IsEnabled(button));
  }
  EXPECT_TRUE(f.Commands().empty());
}

TEST_F(ShutterExposureTest, ColoursOnlyTheExposureEditInItsThreeStates) {
  struct Case {
    const char* typed;  // nullptr: the box as the unit's time left it
    bool enter;
    EditState state;
    std::pair<Rgb, Rgb> colours;
  };
  const Case cases[] = {
      {nullptr, false, kEditNormal, {kRgbWhite, kRgbBlack}},
      {"5", false, kEditEdited, {kRgbYellow, kRgbBlack}},
      {"0.1", true, kEditInvalid, {kRgbRed, kRgbWhite}},
  };
  for (const Case& c : cases) {
    if (c.typed != nullptr) Type(c.typed);
    if (c.enter) PressEnter();
    ASSERT_EQ(EditStateNow(), c.state);
    EXPECT_EQ(Colours(IDC_EXPOSURE_EDIT), c.colours) << static_cast<int>(c.state);
    EXPECT_EQ(Colours(IDC_VERSION_EDIT), std::nullopt);
  }
}

struct SendCase {
  const char* typed;
  int button;
  const char* command;  // nullptr: refused with "Value is not allowed"
};

constexpr SendCase kSendCases[] = {
    {"12.5", IDC_EXPOSURE_SET, "c0125"},  {"0.2", IDC_EXPOSURE_SET, "c0002"},
    {"999.9", IDC_EXPOSURE_SET, "c9999"}, {"0.19", IDC_EXPOSURE_SET, nullptr},
    {"1000", IDC_EXPOSURE_SET, nullptr},  {"1", IDC_EXPOSURE_UP, "c0020"},
    {"999.9", IDC_EXPOSURE_UP, nullptr},  {"1.2", IDC_EXPOSURE_DOWN, "c0002"},
    {"1.1", IDC_EXPOSURE_DOWN, nullptr},
};

TEST_F(ShutterExposureTest, SetUpAndDownSendOnlyTimesInRange) {
  for (const SendCase& c : kSendCases) {
    SCOPED_TRACE(std::string(c.typed) + " button " + std::to_string(c.button));
    const std::string before = f.dlg.View().stored_exposure;
    const int boxes = f.BoxCount();
    f.ClearCommands();
    Type(c.typed);
    Press(c.button);

    if (c.command != nullptr) {
      EXPECT_EQ(f.Commands(), (std::vector<std::string>{c.command, "cc"}));
      EXPECT_EQ(Text(), ExposureDisplayText(f.unit.ExposureTenths()));
      EXPECT_EQ(f.BoxCount(), boxes);
    } else {
      EXPECT_TRUE(f.Commands().empty());
      EXPECT_EQ(Text(), before);
      const bool set = c.button == IDC_EXPOSURE_SET;
      ExpectBox("Value is not allowed", set ? "Warning" : "Error",
                set ? MsgIcon::kWarning : MsgIcon::kError);
    }
    EXPECT_EQ(f.dlg.View().stored_exposure, Text());
    if (c.button == IDC_EXPOSURE_SET) {
      // Sent, refused or rejected, the entry is settled.
      EXPECT_EQ(EditStateNow(), kEditNormal);
      EXPECT_FALSE(f.window.IsEnabled(IDC_EXPOSURE_SET));
    }
    EXPECT_TRUE(f.window.IsEnabled(IDC_EXPOSURE_UP));
    EXPECT_TRUE(f.window.IsEnabled(IDC_EXPOSURE_DOWN));
  }
}

TEST_F(ShutterExposureTest, UpFromTheRangeHintStepsFromItsFirstNumber) {
  Type("0.1");
  PressEnter();
  ASSERT_EQ(Text(), "0.2~999.9");

  Press(IDC_EXPOSURE_UP);

  EXPECT_EQ(f.Commands(), (std::vector<std::string>{"c0012", "cc"}));
  EXPECT_EQ(Text(), "1.2");
}

TEST_F(ShutterExposureTest, CountdownStartsFromTheStoredTime) {
  Type("0.3");
  Press(IDC_EXPOSURE_SET);
  ASSERT_EQ(f.dlg.View().stored_exposure, "0.3");
  StartTimedExposure();
  // Three tenths: the fourth tick is the first past 300 ms.
  EXPECT_EQ(TicksUntilEnd(), 4);
}

TEST(ShutterExposure, CountdownWithoutAStoredTimeEndsAtTheFirstTick) {
  PanelFixture f;
  f.unit.SetAnswer("cc", "0");  // the unit never reports a time the panel takes
  ASSERT_TRUE(f.Connect());
  ASSERT_TRUE(f.LampReady());
  ASSERT_EQ(f.dlg.View().stored_exposure, "");
  ASSERT_TRUE(f.StartTimedExposure());

  f.clock.Advance(kCountdownTimerMs);
  f.window.DeliverTick(kCountdownTimerId);

  EXPECT_FALSE(f.dlg.View().exposure_active);
}

struct QueryCase {
  const char* reply;
  const char* shown;  // nullptr: ignored
};

constexpr QueryCase kQueryCases[] = {
    {"2", "0.2"}, {"9999", "999.9"}, {"0", nullptr}, {"1", nullptr}, {"12345", nullptr},
};

// The query runs from the hidden Get button, which only the program presses.
TEST_F(ShutterExposureTest, QueryShowsOnlyTimesInRange) {
  for (const QueryCase& c : kQueryCases) {
    f.unit.SetAnswer("cc", c.reply);
    const std::string before = Text();
    f.ClearCommands();
    f.window.PostClickMessage(IDC_EXPOSURE_GET);
    f.window.Settle();
    EXPECT_EQ(f.Commands(), std::vector<std::string>{"cc"}) << c.reply;
    EXPECT_TRUE(f.dlg.View().connected) << c.reply;
    EXPECT_EQ(Text(), c.shown != nullptr ? c.shown : before) << c.reply;
    EXPECT_EQ(f.dlg.View().stored_exposure, Text()) << c.reply;
    EXPECT_TRUE(f.window.IsEnabled(IDC_EXPOSURE_DOWN)) << c.reply;
  }
}

}  // namespace
}  // namespace orvane::test
