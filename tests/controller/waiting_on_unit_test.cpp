// The window shows the panel waiting on the unit once an exchange has waited past its first
// receive window, until the procedure (or Connect, or Exit) that waits has ended; never for
// a unit that answers in time. On the headless window with the simulated unit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/panel_fixture.h"
#include "ui/control_ids.h"

namespace orvane::test {
namespace {

struct WaitCase {
  std::string name;
  // Brings the panel to where the unit misbehaves; its own waits are not looked at.
  std::function<void(PanelFixture&)> arrange;
  // The unit's fault and the operator's action, run to its end.
  std::function<void(PanelFixture&)> act;
  // Each change the window was told of, in order.
  std::vector<bool> changes;
};

void ConnectInTime(PanelFixture& p) { ASSERT_TRUE(p.Connect()); }

const WaitCase kCases[] = {
    {"AUnitThatAnswersInTimeNeverShowsIt",
     [](PanelFixture&) {},
     [](PanelFixture& p) {
       p.line.Faults().delay_ms = CommandExchange::kReceiveWindowMs - 100;
       ASSERT_TRUE(p.Connect());
       ASSERT_TRUE(p.LampReady());
       p.window.RunFor(3000);
     },
     {}},
    {"ASilentUnitAtConnect",
     [](PanelFixture&) {},
     [](PanelFixture& p) {
       p.line.Faults().silent = true;
       p.window.Click(IDC_CONNECT);
       p.window.Settle();
     },
     {true, false}},
    // Every command times out once and then reads the late reply: Connect's "tt" is one wait,
    // the initialisation's chain of queries another, not one per query.
    {"ALaggingUnitAtConnectAndThroughTheInitialisation",
     [](PanelFixture&) {},
     [](PanelFixture& p) {
       p.line.Faults().delay_ms = CommandExchange::kReceiveWindowMs + 200;
       ASSERT_TRUE(p.Connect());
     },
     {true, false, true, false}},
    // The poll that goes unanswered, then, after the box, the wait for what the unit may still
    // send before the port is let go of.
    {"AUnitThatFallsSilentInASession",
     ConnectInTime,
     [](PanelFixture& p) {
       p.line.Faults().silent = true;
       ASSERT_TRUE(p.window.RunUntil([&p] { return p.BoxCount() > 0; }, 10'000));
       p.window.Settle();
     },
     {true, false, true, false}},
    {"ExitWithASilentUnit",
     ConnectInTime,
     [](PanelFixture& p) {
       p.line.Faults().silent = true;
       p.window.MenuExit();
       p.window.Settle();
       ASSERT_TRUE(p.window.Ended());
     },
     {true, false}},
};

class WaitingOnUnitTest : public testing::TestWithParam<WaitCase> {};

TEST_P(WaitingOnUnitTest, ShownFromTheFirstTimeOutUntilTheWaitingStepEnds) {
  PanelFixture panel;
  ASSERT_NO_FATAL_FAILURE(GetParam().arrange(panel));
  const std::size_t before = panel.window.WaitChanges().size();
  const std::int64_t start = panel.clock.NowMs();
  ASSERT_NO_FATAL_FAILURE(GetParam().act(panel));

  const std::vector<HeadlessWindow::WaitChange> all = panel.window.WaitChanges();
  const std::vector<HeadlessWindow::WaitChange> seen(all.begin() + before, all.end());
  std::vector<bool> changes;
  for (const HeadlessWindow::WaitChange& change : seen) changes.push_back(change.waiting);
  EXPECT_EQ(changes, GetParam().changes);
  if (!seen.empty()) {
    EXPECT_GT(seen.front().at_ms - start, CommandExchange::kReceiveWindowMs);
  }
  EXPECT_FALSE(panel.window.WaitingOnUnit());
  // Boxes wait on the operator: the session's end is told with the wait already over.
  for (const HeadlessWindow::Box& box : panel.window.Boxes()) {
    EXPECT_FALSE(box.waiting_on_unit) << box.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WaitingOnUnitTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<WaitCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace orvane::test
