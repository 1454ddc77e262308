// A script's accepted command shows on the panel as the operator's own would once the unit has
// accepted it: the countdown and its guards, the lamp buttons' warm-up, the stored exposure
// time and intensity, and never a box.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controller/edit_colours.h"
#include "tests/controller/script_fixture.h"
#include "ui/control_ids.h"
#include "ui/led.h"

namespace orvane::test {
namespace {

using Lines = std::vector<std::string>;

// The simulated unit stores 12.5 s.
constexpr std::int64_t kStoredExposureMs = 12'500;

struct ScriptAftermathTest : ::testing::Test, ScriptFixture {
  void SetUp() override { ASSERT_TRUE(panel.ConnectWithLampReady()); }

  bool Counting() {
    return panel.dlg.View().exposure_active && panel.window.TimerRunning(kCountdownTimerId) &&
           panel.window.GetLedAppearance(IDC_LED_EXPOSURE).mode == LED_LIT;
  }
  bool Standing() {
    return panel.dlg.View().exposure_active && !panel.window.TimerRunning(kCountdownTimerId) &&
           panel.window.GetLedAppearance(IDC_LED_EXPOSURE).mode == LED_GREY;
  }
  bool NoExposure() {
    return !panel.dlg.View().exposure_active && !panel.window.TimerRunning(kCountdownTimerId) &&
           panel.window.GetLedAppearance(IDC_LED_EXPOSURE).mode == LED_GREY;
  }
  void SetIntensity(int level) {
    panel.window.SelectRow(IDC_INTENSITY_LIST, level);
    panel.window.Click(IDC_INTENSITY_SET);
    panel.window.Settle();
    ASSERT_EQ(panel.unit.Intensity(), level);
  }
};

TEST_F(ScriptAftermathTest, ATimedOpenCountsTheStoredTimeDownWithTheOperatorsGuards) {
  // Whether or not the operator's Open would send "oo" now.
  panel.window.Click(IDC_EXPOSURE_TIMER);
  panel.window.Settle();
  ASSERT_FALSE(panel.window.IsChecked(IDC_EXPOSURE_TIMER));

  ASSERT_EQ(Ask("oo\n"), Lines{"ACK"});
  EXPECT_TRUE(Counting());
  EXPECT_TRUE(panel.window.GetText(IDC_EXPOSURE_EDIT).starts_with("12.")) << "from 12.5";
  EXPECT_FALSE(panel.window.IsEnabled(IDC_SHUTTER_OPEN));
  EXPECT_TRUE(panel.window.IsEnabled(IDC_SHUTTER_CLOSE));

  // The clicks an exposure blocks do nothing: no question, no new time mid-exposure.
  panel.window.RunFor(2000);
  panel.ClearCommands();
  panel.window.Click(IDC_LAMP_OFF);
  panel.window.Click(IDC_EXPOSURE_UP);
  panel.window.Settle();
  EXPECT_EQ(panel.BoxCount(), 0);
  EXPECT_EQ(CommandsBesidesPolls(), Lines{});
  EXPECT_NE(panel.window.GetText(IDC_EXPOSURE_EDIT), "12.5");

  ASSERT_TRUE(panel.window.RunUntil([&] { return NoExposure(); }, kStoredExposureMs));
  EXPECT_EQ(panel.window.GetText(IDC_EXPOSURE_EDIT), "12.5");
  EXPECT_EQ(panel.BoxCount(), 0);
}

// As the operator's Open: an entry not yet sent gives way to the unit's time, and Set comes back
// at the end as the exposure found it.
TEST_F(ScriptAftermathTest, ATimedOpenTakesTheExposureEditAsTheOperatorsOpenDoes) {
  panel.window.TypeText(IDC_EXPOSURE_EDIT, "5");
  panel.window.Settle();
  ASSERT_TRUE(panel.window.IsEnabled(IDC_EXPOSURE_SET));

  ASSERT_EQ(Ask("oo\n"), Lines{"ACK"});
  EXPECT_TRUE(Counting());
  EXPECT_TRUE(panel.window.GetText(IDC_EXPOSURE_EDIT).starts_with("12.")) << "from 12.5";
  EXPECT_EQ(panel.dlg.View().edit_state, kEditNormal);
  EXPECT_FALSE(panel.window.IsEnabled(IDC_EXPOSURE_SET));

  ASSERT_TRUE(panel.window.RunUntil([&] { return NoExposure(); }, kStoredExposureMs + 1000));
  EXPECT_EQ(panel.window.GetText(IDC_EXPOSURE_EDIT), "12.5");
  EXPECT_TRUE(panel.window.IsEnabled(IDC_EXPOSURE_SET));
}

// The unit starts its time afresh, and so does the panel: it neither ends the exposure at the
// old time nor offers Open with the shutter still open.
TEST_F(ScriptAftermathTest, ATimedOpenDuringTheOperatorsExposureStartsItAfresh) {
  ASSERT_TRUE(panel.StartTimedExposure());
  panel.window.RunFor(5000);

  const std::int64_t asked_ms = panel.clock.NowMs();
  ASSERT_EQ(Ask("oo\n"), Lines{"ACK"});
  EXPECT_TRUE(panel.window.GetText(IDC_EXPOSURE_EDIT).starts_with("12.")) << "from 12.5";

  // Past the end of the first exposure, short of the second's.
  panel.window.RunFor(kStoredExposureMs - 2000);
  EXPECT_TRUE(Counting());
  EXPECT_TRUE(panel.unit.ShutterOpen());
  EXPECT_FALSE(panel.window.IsEnabled(IDC_SHUTTER_OPEN));
  EXPECT_TRUE(panel.window.IsEnabled(IDC_SHUTTER_CLOSE));

  ASSERT_TRUE(panel.window.RunUntil([&] { return NoExposure(); }, 3000));
  EXPECT_GE(panel.clock.NowMs() - asked_ms, kStoredExposureMs);
  // The set time is not the operator's entry: Set stays as it was before the first exposure.
  EXPECT_FALSE(panel.window.IsEnabled(IDC_EXPOSURE_SET));
}

// A unit that opens its shutter at 0%: no light, so no time counts until the intensity rises.
TEST_F(ScriptAftermathTest, ATimedOpenAtZeroPercentStandsStillFromTheStart) {
  SetIntensity(0);
  panel.unit.SetAnswer("oo", "");
  panel.unit.SetAnswer("uu", "54");  // lamp on and ready, locked, shutter open

  ASSERT_EQ(Ask("oo\n"), Lines{"ACK"});
  EXPECT_TRUE(Standing());
  panel.window.RunFor(kStoredExposureMs + 1000);
  EXPECT_TRUE(Standing());
  EXPECT_EQ(panel.window.GetText(IDC_EXPOSURE_EDIT), "12.5");

  const std::int64_t resumed_ms = panel.clock.NowMs();
  SetIntensity(2);
  EXPECT_TRUE(Counting());
  ASSERT_TRUE(panel.window.RunUntil([&] { return NoExposure(); }, kStoredExposureMs + 1000));
  EXPECT_GE(panel.clock.NowMs() - resumed_ms, kStoredExposureMs);
  EXPECT_EQ(panel.BoxCount(), 0);
}

struct EndCase {
  const char* name;
  bool standing;  // the exposure stands still at 0% when the script's command comes
  const char* request;
  bool shutter_open_after;
};

class ScriptEndsExposureTest : public ScriptAftermathTest,
                               public ::testing::WithParamInterface<EndCase> {};

// The exposure is over, and the status read that follows shows the shutter as the unit has it.
TEST_P(ScriptEndsExposureTest, APlainOpenOrACloseEndsTheExposure) {
  const EndCase& row = GetParam();
  ASSERT_TRUE(panel.StartTimedExposure());
  panel.window.RunFor(1000);
  if (row.standing) {
    // The unit refuses to open at 0%, and keeps its shutter open once it is.
    SetIntensity(0);
    panel.window.RunFor(kPollTimerMs);
    ASSERT_TRUE(Standing());
  }

  ASSERT_EQ(Ask(std::string(row.request) + "\n"), Lines{"ACK"});

  EXPECT_TRUE(NoExposure());
  EXPECT_EQ(panel.window.GetText(IDC_EXPOSURE_EDIT), "12.5");
  EXPECT_EQ(panel.unit.ShutterOpen(), row.shutter_open_after);
  EXPECT_EQ(panel.window.GetLedAppearance(IDC_LED_SHUTTER_OPEN).mode,
            row.shutter_open_after ? LED_LIT : LED_GREY);
  EXPECT_EQ(panel.window.IsEnabled(IDC_SHUTTER_CLOSE), row.shutter_open_after);
  EXPECT_EQ(panel.window.IsEnabled(IDC_SHUTTER_OPEN), !row.shutter_open_after);
  // The end stays put: no countdown comes back to close what the unit keeps open.
  panel.window.RunFor(kStoredExposureMs);
  EXPECT_TRUE(NoExposure());
  EXPECT_EQ(panel.BoxCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, ScriptEndsExposureTest,
                         ::testing::Values(EndCase{"PlainOpenWhileCounting", false, "mm", true},
                                           EndCase{"CloseWhileCounting", false, "zz", false},
                                           EndCase{"CloseWhileStanding", true, "zz", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptLampTest, ALampOnLocksBothLampButtonsUntilTheUnitReportsTheLampReady) {
  ScriptFixture f;
  ASSERT_TRUE(f.panel.Connect());
  ASSERT_TRUE(f.panel.window.IsEnabled(IDC_LAMP_ON));

  ASSERT_EQ(f.Ask("bb\n"), Lines{"ACK"});
  ASSERT_TRUE(f.panel.unit.LampOn());
  // Through the warm-up, poll after poll.
  for (int poll = 0; poll < 4; ++poll) {
    EXPECT_FALSE(f.panel.window.IsEnabled(IDC_LAMP_ON)) << poll;
    EXPECT_FALSE(f.panel.window.IsEnabled(IDC_LAMP_OFF)) << poll;
    f.panel.window.RunFor(kPollTimerMs);
  }
  ASSERT_TRUE(f.panel.window.RunUntil([&] { return f.panel.dlg.View().lamp_ready; }, 5000));
  EXPECT_FALSE(f.panel.window.IsEnabled(IDC_LAMP_ON));
  EXPECT_TRUE(f.panel.window.IsEnabled(IDC_LAMP_OFF));
  EXPECT_EQ(f.panel.BoxCount(), 0);
}

// What the operator sees of the exposure edit and the intensity list with their Set buttons.
struct EntryLook {
  std::string exposure_text;
  EditState edit_state;
  bool exposure_set;
  int intensity_row;
  bool intensity_set;
  friend bool operator==(const EntryLook&, const EntryLook&) = default;
  friend std::ostream& operator<<(std::ostream& out, const EntryLook& look) {
    return out << '"' << look.exposure_text << "\" state " << int{look.edit_state} << " Set "
               << look.exposure_set << ", row " << look.intensity_row << " Set "
               << look.intensity_set;
  }
};

struct EntryCase {
  const char* name;
  std::function<void(HeadlessWindow&)> leave_entry;  // what the operator leaves unsent
  const char* request;
  // What the panel holds as the unit's values afterwards.
  const char* stored_exposure;
  int intensity_index;
};

class ScriptLeavesEntryTest : public ScriptAftermathTest,
                              public ::testing::WithParamInterface<EntryCase> {
 protected:
  EntryLook Look() {
    HeadlessWindow& w = panel.window;
    return {w.GetText(IDC_EXPOSURE_EDIT), panel.dlg.View().edit_state,
            w.IsEnabled(IDC_EXPOSURE_SET), w.ComboGetCurSel(IDC_INTENSITY_LIST),
            w.IsEnabled(IDC_INTENSITY_SET)};
  }
};

// A setting stores the unit's new value without touching what the operator has not sent, and
// the shutter leaves a picked level alone.
TEST_P(ScriptLeavesEntryTest, AnEntryNotYetSentStaysAsTheOperatorLeftIt) {
  const EntryCase& row = GetParam();
  row.leave_entry(panel.window);
  const EntryLook before = Look();

  ASSERT_EQ(Ask(std::string(row.request) + "\n"), Lines{"ACK"});

  EXPECT_EQ(Look(), before);
  EXPECT_EQ(panel.dlg.View().stored_exposure, row.stored_exposure);
  EXPECT_EQ(panel.dlg.View().intensity_index, row.intensity_index);
  EXPECT_EQ(panel.BoxCount(), 0);
}

void TypeExposure(HeadlessWindow& w) {
  w.TypeText(IDC_EXPOSURE_EDIT, "5");
  w.Settle();
}
void EnterValidExposure(HeadlessWindow& w) {
  w.TypeText(IDC_EXPOSURE_EDIT, "7");
  w.PressKey(kKeyReturn);
  w.Settle();
}
void EnterInvalidExposure(HeadlessWindow& w) {
  w.TypeText(IDC_EXPOSURE_EDIT, "0.1");
  w.PressKey(kKeyReturn);
  w.Settle();
}
void PickLevel(HeadlessWindow& w) {
  w.SelectRow(IDC_INTENSITY_LIST, 1);
  w.Settle();
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ScriptLeavesEntryTest,
    ::testing::Values(
        EntryCase{"TypedExposureUnderExposureTime", TypeExposure, "c0300", "30.0", 3},
        EntryCase{"ConfirmedExposureUnderExposureTime", EnterValidExposure, "c0300", "30.0", 3},
        EntryCase{"InvalidExposureUnderExposureTime", EnterInvalidExposure, "c0300", "30.0", 3},
        EntryCase{"PickedLevelUnderIntensity", PickLevel, "i2", "12.5", 2},
        EntryCase{"PickedLevelUnderPlainOpen", PickLevel, "mm", "12.5", 3},
        EntryCase{"PickedLevelUnderClose", PickLevel, "zz", "12.5", 3}),
    [](const auto& info) { return std::string(info.param.name); });

// A picked level survives a timed opening too; the exposure edit does not (see above).
TEST_F(ScriptAftermathTest, ATimedOpenLeavesAPickedLevelAlone) {
  panel.window.SelectRow(IDC_INTENSITY_LIST, 1);
  panel.window.Settle();

  ASSERT_EQ(Ask("oo\n"), Lines{"ACK"});

  EXPECT_EQ(panel.window.ComboGetCurSel(IDC_INTENSITY_LIST), 1);
  EXPECT_TRUE(panel.window.IsEnabled(IDC_INTENSITY_SET));
  EXPECT_EQ(panel.dlg.View().intensity_index, 3);
}

}  // namespace
}  // namespace orvane::test
