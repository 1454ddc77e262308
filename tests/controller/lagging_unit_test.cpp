// A unit that answers every command late, and goes on doing so: each command still reads its
// own answer, the countdown of a timed exposure runs its whole time, and the session ends when
// asked. The simulated unit's answers differ per command (status, lamp hours, version, exposure
// time, intensity), so a reply read by the wrong command shows. On the headless window.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/panel_fixture.h"
#include "ui/control_ids.h"
#include "ui/led.h"

namespace orvane::test {
namespace {

// Far beyond what any step takes with the unit lagging.
constexpr std::int64_t kLimitMs = 60'000;

class LaggingUnitTest : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    panel.unit.SetWarmupMs(0);
    panel.line.Faults().delay_ms = GetParam();
  }

  bool ExposureActive() const { return panel.dlg.View().exposure_active; }
  bool LedLit(int led) { return panel.window.GetLedAppearance(led).mode == LED_LIT; }
  // The operator clicks a button and waits until the panel is idle again.
  void Press(int button) {
    panel.window.Click(button);
    panel.window.Settle();
  }

  PanelFixture panel;
};

TEST_P(LaggingUnitTest, EveryCommandReadsItsOwnAnswer) {
  ASSERT_TRUE(panel.Connect());
  // The initialisation's queries, one after the other.
  EXPECT_EQ(panel.window.GetText(IDC_VERSION_EDIT), "2.3");
  EXPECT_EQ(panel.window.GetText(IDC_EXPOSURE_EDIT), "12.5");
  EXPECT_EQ(panel.window.ComboGetCurSel(IDC_INTENSITY_LIST), UnitModel::kDefaultIntensity);

  ASSERT_TRUE(panel.LampReady());
  EXPECT_TRUE(LedLit(IDC_LED_LAMP_ON));
  EXPECT_TRUE(LedLit(IDC_LED_LAMP_READY_YES));
  EXPECT_EQ(panel.window.GetText(IDC_LAMP_HOURS_EDIT), "1234");

  panel.unit.SetLampHours(4321);
  Press(IDC_LAMP_HOURS_GET);
  EXPECT_EQ(panel.window.GetText(IDC_LAMP_HOURS_EDIT), "4321");
  EXPECT_TRUE(panel.dlg.View().connected);
  EXPECT_TRUE(panel.window.Boxes().empty());
}

TEST_P(LaggingUnitTest, ATimedOpenCountsDownItsWholeTimeAndNoLess) {
  ASSERT_TRUE(panel.Connect());
  ASSERT_TRUE(panel.LampReady());
  panel.window.TypeText(IDC_EXPOSURE_EDIT, "3.0");
  panel.window.PressKey(kKeyReturn);
  Press(IDC_EXPOSURE_SET);
  ASSERT_EQ(panel.unit.ExposureTenths(), 30);
  ASSERT_EQ(panel.window.GetText(IDC_EXPOSURE_EDIT), "3.0");

  panel.window.Click(IDC_SHUTTER_OPEN);
  ASSERT_TRUE(panel.window.RunUntil([this] { return ExposureActive(); }, kLimitMs));
  const std::int64_t started = panel.clock.NowMs();
  EXPECT_TRUE(panel.window.TimerRunning(kCountdownTimerId));
  EXPECT_TRUE(LedLit(IDC_LED_EXPOSURE));

  ASSERT_TRUE(panel.window.RunUntil([this] { return !ExposureActive(); }, kLimitMs));
  EXPECT_GE(panel.clock.NowMs() - started, 3000);
  // The unit, which counted from the last "oo" it heard, has closed the shutter by now.
  panel.unit.AdvanceTo(panel.clock.NowMs());
  EXPECT_FALSE(panel.unit.ShutterOpen());
  EXPECT_EQ(panel.window.GetText(IDC_EXPOSURE_EDIT), "3.0");

  // The next status read finds the shutter closed, and Open can be pressed again.
  ASSERT_TRUE(panel.window.RunUntil(
      [this] { return panel.window.IsEnabled(IDC_SHUTTER_OPEN) && !LedLit(IDC_LED_SHUTTER_OPEN); },
      kLimitMs));
  EXPECT_TRUE(panel.dlg.View().connected);
  EXPECT_TRUE(panel.window.Boxes().empty());
}

TEST_P(LaggingUnitTest, DisconnectEndsTheSession) {
  ASSERT_TRUE(panel.Connect());
  panel.window.RunFor(3000);
  panel.ClearCommands();

  Press(IDC_DISCONNECT);

  EXPECT_FALSE(panel.dlg.View().connected);
  EXPECT_FALSE(panel.device.IsOpen());
  ASSERT_FALSE(panel.Commands().empty());
  EXPECT_EQ(panel.Commands().front(), "nn");
  EXPECT_TRUE(panel.window.IsEnabled(IDC_CONNECT));
  EXPECT_TRUE(panel.window.Boxes().empty());
  EXPECT_FALSE(panel.window.WaitingOnUnit());
}

// The unit is back in time, but the reply it owes to the last command's timed-out attempt is
// still to come: the next command waits for it, and the panel shows that wait as any other.
TEST(OwedReplyWaitTest, ShowsThePanelWaitingFromItsStartUntilTheStepEnds) {
  PanelFixture panel;
  ASSERT_TRUE(panel.Connect());
  panel.line.Faults().delay_ms = 700;
  panel.window.Click(IDC_LAMP_HOURS_GET);
  panel.window.Settle();
  panel.line.Faults().delay_ms = 0;
  panel.unit.SetLampHours(4321);
  const std::size_t before = panel.window.WaitChanges().size();
  const std::int64_t start = panel.clock.NowMs();

  panel.window.Click(IDC_LAMP_HOURS_GET);
  panel.window.Settle();

  const std::vector<HeadlessWindow::WaitChange> all = panel.window.WaitChanges();
  ASSERT_EQ(all.size(), before + 2);
  EXPECT_TRUE(all[before].waiting);
  EXPECT_EQ(all[before].at_ms, start);
  EXPECT_FALSE(all[before + 1].waiting);
  EXPECT_GE(all[before + 1].at_ms - start, CommandExchange::kOwedQuietMs);
  EXPECT_EQ(panel.window.GetText(IDC_LAMP_HOURS_EDIT), "4321");
}

// 700 ms: every first attempt times out and the repeat reads its reply; 1200 ms: the third
// attempt reads the first one's, and two replies are owed after each command; 2500 ms: the
// last attempt reads the first one's, and the four replies owed come 2.5 s apart.
INSTANTIATE_TEST_SUITE_P(Lags, LaggingUnitTest, testing::Values(700, 1200, 2500),
                         [](const testing::TestParamInfo<int>& info) {
                           return "Lag" + std::to_string(info.param) + "Ms";
                         });

}  // namespace
}  // namespace orvane::test
