// The headless window keeps the promises of the dialog's modal loop that the controller's
// tests rely on.
#include "tests/support/headless_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/virtual_clock.h"
#include "ui/control_ids.h"

namespace orvane::test {
namespace {

// Records what the window calls, and lets a test act inside a click handler.
class RecordingEvents final : public WindowEvents {
 public:
  void OnInitDialog() override {}
  // The click is logged before on_click runs, so anything the handler causes, such as ticks under
  // an open box, appears after it in the log.
  void OnClicked(int control) override {
    log.push_back("click " + std::to_string(control));
    if (on_click) on_click(control);
  }
  void OnEditChange(int control) override { log.push_back("edit " + std::to_string(control)); }
  void OnSelChange(int control) override { log.push_back("sel " + std::to_string(control)); }
  void OnDropDown(int control) override { log.push_back("drop-down " + std::to_string(control)); }
  void OnTimer(int timer_id) override { log.push_back("tick " + std::to_string(timer_id)); }
  // The log records only "ready"; on_descriptor, when set, receives the handle itself.
  void OnDescriptorReady(WatchedHandle descriptor) override {
    log.push_back("ready");
    if (on_descriptor) on_descriptor(descriptor);
  }
  void OnKickIdle() override { log.push_back("idle"); }
  bool PreTranslateKeyDown(int) override { return false; }
  void OnCancel() override { log.push_back("cancel"); }
  void OnMenuCommand(int) override {}
  std::optional<ControlColours> OnCtlColor(int) override { return std::nullopt; }

  std::vector<std::string> log;
  std::function<void(int)> on_click;
  std::function<void(WatchedHandle)> on_descriptor;
};

struct HeadlessWindowTest : ::testing::Test {
  // Attaching in the constructor body runs after every member, events included, has been built.
  HeadlessWindowTest() { window.Attach(events); }

  VirtualClock clock;
  // The window is declared after clock, so the clock it is given already exists.
  HeadlessWindow window{clock};
  RecordingEvents events;
};

using Log = std::vector<std::string>;

// Both queued clicks are handled in order, and a single idle call follows once both are gone; the
// rest of RunFor(1000) adds none.
TEST_F(HeadlessWindowTest, IdleFollowsOnceWhenTheQueueHasBeenEmptied) {
  window.Click(IDC_CONNECT);
  window.Click(IDC_DISCONNECT);
  window.RunFor(1000);
  EXPECT_EQ(events.log, (Log{"click 1003", "click 1004", "idle"}));
}

// Neither click reaches OnClicked, but Settle still gives one idle call.
TEST_F(HeadlessWindowTest, ClicksOnDisabledOrHiddenControlsAreLost) {
  window.EnableControl(IDC_LAMP_ON, false);
  window.Click(IDC_LAMP_ON);
  window.Click(IDC_STATUS_GET);  // hidden in the dialog template
  window.Settle();
  EXPECT_EQ(events.log, (Log{"idle"}));
}

// Unlike Click, a posted click message skips the enabled and visible check.
TEST_F(HeadlessWindowTest, AClickMessageReachesAHiddenButtonAndIsFollowedByIdle) {
  window.PostClickMessage(IDC_STATUS_GET);  // hidden in the dialog template
  window.Settle();
  EXPECT_EQ(events.log, (Log{"click 1030", "idle"}));
}

// The tick delivered before StartTimer is not logged. The tick delivered at 60 ms moves the next
// one to 160 ms, so RunFor(99) ends at 159 ms with only idle, and one more millisecond brings the
// tick.
TEST_F(HeadlessWindowTest, ADeliveredTickComesOnlyFromARunningTimerAndSetsItsRhythm) {
  window.DeliverTick(kCountdownTimerId);
  window.StartTimer(kCountdownTimerId, 100);
  clock.Advance(60);
  window.DeliverTick(kCountdownTimerId);
  EXPECT_EQ(events.log, (Log{"tick 2"}));
  // The next tick falls due a full period after the delivered one, not on the old rhythm.
  window.RunFor(99);
  EXPECT_EQ(events.log, (Log{"tick 2", "idle"}));
  window.RunFor(1);
  EXPECT_EQ(events.log, (Log{"tick 2", "idle", "tick 2", "idle"}));
}

// Each click holds the thread for 1000 ms. The already queued second click still goes before any
// tick, and twenty missed periods come out as one "tick 2".
TEST_F(HeadlessWindowTest, TicksWaitForPostedMessagesAndCoalesceWhileTheThreadIsHeld) {
  window.StartTimer(kCountdownTimerId, 100);
  // The handler holds the thread for ten periods, like a long exchange.
  events.on_click = [this](int) { clock.Advance(1000); };
  window.Click(IDC_CONNECT);
  window.Click(IDC_DISCONNECT);
  window.Settle();
  EXPECT_EQ(events.log, (Log{"click 1003", "click 1004", "tick 2", "idle"}));
}

// PumpMessage inside the first handler handles the queued second click there, and idle still comes
// only after the outer handler returns.
TEST_F(HeadlessWindowTest, APumpedMessageIsHandledButNeverTheIdleCall) {
  events.on_click = [this](int control) {
    if (control == IDC_CONNECT) window.PumpMessage();
  };
  window.Click(IDC_CONNECT);
  window.Click(IDC_DISCONNECT);
  window.Settle();
  EXPECT_EQ(events.log, (Log{"click 1003", "click 1004", "idle"}));
}

// The box stays open for 1200 ms, so the 500 ms poll ticks at 500 and 1000 under it while the
// queued second click waits until it closes.
TEST_F(HeadlessWindowTest, TimersTickUnderAnOpenBoxWhileOtherInputWaits) {
  window.StartTimer(kPollTimerId, 500);
  window.SetBoxOpenMs(1200);
  events.on_click = [this](int control) {
    if (control == IDC_CONNECT) window.ShowMessage("?", "Action", MsgButtons::kOk, MsgIcon::kNone);
  };
  window.Click(IDC_CONNECT);
  window.Click(IDC_DISCONNECT);
  window.Settle();
  EXPECT_EQ(events.log, (Log{"click 1003", "tick 1", "tick 1", "click 1004", "idle"}));
}

// The scripted click falls due at 100 ms while the handler holds the thread until 300 ms;
// PumpMessage then finds it queued.
TEST_F(HeadlessWindowTest, InputScriptedLaterWaitsInTheQueueOfABusyHandler) {
  events.on_click = [this](int control) {
    if (control != IDC_CONNECT) return;
    clock.Advance(300);
    window.PumpMessage();
  };
  window.Later(100, [this] { window.Click(IDC_DISCONNECT); });
  window.Click(IDC_CONNECT);
  window.Settle();
  EXPECT_EQ(events.log, (Log{"click 1003", "click 1004", "idle"}));
}

// Setting the same text twice still reports two changes, and the combo box's text change reports
// none.
TEST_F(HeadlessWindowTest, OnlyEditBoxesReportTextChanges) {
  window.SetText(IDC_EXPOSURE_EDIT, "12.5");
  window.SetText(IDC_EXPOSURE_EDIT, "12.5");
  window.SetText(IDC_PORT_LIST, "COM1");
  EXPECT_EQ(events.log, (Log{"edit 1018", "edit 1018"}));
}

}  // namespace
}  // namespace orvane::test
