// The idle call of the Win32 shell's loop: once per batch of handled messages, never while a
// handler runs, never while a box waits on the operator.
#include "ui/win32/loop_turns.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Origin = LoopTurns::Origin;

TEST(LoopTurnsTest, AHandledMessageBringsOneIdleCall) {
  LoopTurns turns;
  EXPECT_FALSE(turns.TakeIdleTurn()) << "nothing handled yet";
  turns.Run(Origin::kLoop, [] {});
  turns.Run(Origin::kLoop, [] {});
  EXPECT_TRUE(turns.TakeIdleTurn());
  EXPECT_FALSE(turns.TakeIdleTurn()) << "one call for the batch";
}

TEST(LoopTurnsTest, NestedStepsAloneBringNoIdleCall) {
  LoopTurns turns;
  turns.Run(Origin::kNested, [] {});  // the controller's initialisation, a colour request
  EXPECT_FALSE(turns.TakeIdleTurn());
}

TEST(LoopTurnsTest, NoIdleCallWhileAHandlerRunsButOnceItHasReturned) {
  LoopTurns turns;
  bool taken_inside = true;
  turns.Run(Origin::kLoop, [&] {
    // A message pumped inside the handler (the countdown during a status read).
    turns.Run(Origin::kLoop, [] {});
    taken_inside = turns.TakeIdleTurn();
  });
  EXPECT_FALSE(taken_inside);
  EXPECT_TRUE(turns.TakeIdleTurn());
}

TEST(LoopTurnsTest, NoIdleCallWhileABoxWaitsOnTheOperator) {
  LoopTurns turns;
  bool taken_in_box = true;
  bool in_box = false;
  const int answer = turns.RunOperatorLoop([&] {
    // A tick handled by the box's own loop.
    turns.Run(Origin::kLoop, [] {});
    in_box = turns.InOperatorLoop();
    taken_in_box = turns.TakeIdleTurn();
    return 6;
  });
  EXPECT_EQ(answer, 6);
  EXPECT_TRUE(in_box);
  EXPECT_FALSE(taken_in_box);
  EXPECT_FALSE(turns.InOperatorLoop());
  EXPECT_TRUE(turns.TakeIdleTurn()) << "the tick's idle call comes once the box has closed";
}

}  // namespace
}  // namespace orvane
