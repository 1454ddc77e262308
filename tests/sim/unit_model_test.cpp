/*
 * Drives the unit model through its text commands, each sent with its arrival time, and checks the
 * reply and the status bits left behind. Prepare builds each starting state from real commands and
 * a running time value. As a result the warm-up, the exposure timer and the lamp hours move only
 * by the times passed to Answer or AdvanceTo. Setters inject conditions that no command reaches.
 * SetAnswer, Refuse, Accept and ClearAnswer override the reply to one exact command.
 */
#include "sim/unit_model.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace orvane {
namespace {

// Every scenario starts here, and warm-up and exposure deadlines are counted from it.
constexpr std::int64_t kStartMs = 1'000'000;

// Status bits: alarm 1, lamp 2, shutter 4, shutter-home fault 8, lamp ready 16, lock 32.
enum class Given {
  kFresh,
  kLocked,
  kAlarm,
  kWarmingUp,
  kLampReady,
  kLampReadyDark,  // intensity 0
  kLampReadyFault,
  kShutterOpen,
};

// CaseName indexes this by the enumerator's value, so it needs one name per Given, in the same
// order.
constexpr std::string_view kGivenNames[] = {
    "Fresh",     "Locked",        "Alarm",          "WarmingUp",
    "LampReady", "LampReadyDark", "LampReadyFault", "ShutterOpen",
};

// Builds the state through the unit's own commands wherever it has one; returns the time
// reached.
std::int64_t Prepare(UnitModel& unit, Given given) {
  std::int64_t now = kStartMs;
  // Each setup command should be accepted with an empty reply, so a mismatch is reported against
  // the setup rather than the checked command.
  const auto send = [&](std::string_view command) { ASSERT_EQ(unit.Answer(command, now), ""); };
  const auto lamp_ready = [&] {
    send("bb");
    now += UnitModel::kDefaultWarmupMs;
  };
  switch (given) {
    case Given::kFresh:
      break;
    case Given::kLocked:
      send("ll");
      break;
    case Given::kAlarm:
      // No command raises the alarm, so it is set directly.
      unit.SetAlarm(true);
      break;
    case Given::kWarmingUp:
      send("bb");
      // One millisecond short of the warm-up, so the lamp burns but is not ready yet (status 2).
      now += UnitModel::kDefaultWarmupMs - 1;
      break;
    case Given::kLampReady:
      lamp_ready();
      break;
    case Given::kLampReadyDark:
      lamp_ready();
      // Intensity 0 leaves the lamp ready but without light, and the table shows this blocks the
      // shutter.
      send("i0");
      break;
    case Given::kLampReadyFault:
      lamp_ready();
      // No command sets this fault either; set on a ready lamp, status reads 2 + 8 + 16 = 26.
      unit.SetShutterHomeFault(true);
      break;
    case Given::kShutterOpen:
      lamp_ready();
      send("mm");
      break;
  }
  return now;
}

struct CommandCase {
  Given given;
  std::string command;
  std::string reply;
  int status_after;
};

// "LampReady_mm"; characters a test name cannot hold become "_".
std::string CaseName(const testing::TestParamInfo<CommandCase>& info) {
  std::string name(kGivenNames[static_cast<int>(info.param.given)]);
  name += "_";
  // Gives an empty command a visible name, Fresh_Empty.
  if (info.param.command.empty()) name += "Empty";
  for (const char c : info.param.command)
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

class UnitModelCommands : public testing::TestWithParam<CommandCase> {};

TEST_P(UnitModelCommands, RepliesAndActs) {
  const CommandCase& c = GetParam();
  UnitModel unit;
  const std::int64_t now = Prepare(unit, c.given);
  EXPECT_EQ(unit.Answer(c.command, now), c.reply);
  // Status is the sum of the bits listed above Given, for example 22 for lamp 2, shutter 4 and
  // ready 16.
  EXPECT_EQ(unit.Status(), c.status_after);
}

// Readings worth noting: a locked unit answers uu with "32", and nn unlocks it. Switching the lamp
// off with ss also closes an open shutter (22 to 0). Exposure takes exactly four digits from 0002
// to 9999, and cc answers without leading zeros ("125").
INSTANTIATE_TEST_SUITE_P(
    Table, UnitModelCommands,
    testing::Values(
        // Session and lock.
        CommandCase{Given::kFresh, "tt", "", 0}, CommandCase{Given::kFresh, "ll", "", 32},
        CommandCase{Given::kLocked, "nn", "", 0}, CommandCase{Given::kLocked, "uu", "32", 32},
        // Queries with their defaults.
        CommandCase{Given::kFresh, "uu", "0", 0}, CommandCase{Given::kFresh, "hh", "1234", 0},
        CommandCase{Given::kFresh, "vv", "23", 0}, CommandCase{Given::kFresh, "ii", "3", 0},
        CommandCase{Given::kFresh, "cc", "125", 0},
        // The alarm: cleared by "aa", which answers a data line.
        CommandCase{Given::kAlarm, "uu", "1", 1}, CommandCase{Given::kAlarm, "aa", "0", 0},
        // The lamp.
        CommandCase{Given::kFresh, "bb", "", 2}, CommandCase{Given::kWarmingUp, "uu", "2", 2},
        CommandCase{Given::kLampReady, "uu", "18", 18},
        CommandCase{Given::kLampReady, "bb", "", 18},  // burning already: stays ready
        CommandCase{Given::kWarmingUp, "ss", "", 0},
        CommandCase{Given::kShutterOpen, "ss", "", 0},  // the shutter closes with the lamp
        // Intensity: one digit from 0 to 4.
        CommandCase{Given::kFresh, "i0", "", 0}, CommandCase{Given::kFresh, "i4", "", 0},
        CommandCase{Given::kFresh, "i5", "e", 0}, CommandCase{Given::kFresh, "i9", "e", 0},
        CommandCase{Given::kFresh, "i", "e", 0}, CommandCase{Given::kFresh, "i03", "e", 0},
        CommandCase{Given::kFresh, "i-", "e", 0},
        // Exposure: "c" and exactly four digits, 2 to 9999.
        CommandCase{Given::kFresh, "c0002", "", 0}, CommandCase{Given::kFresh, "c9999", "", 0},
        CommandCase{Given::kFresh, "c0001", "e", 0}, CommandCase{Given::kFresh, "c0000", "e", 0},
        CommandCase{Given::kFresh, "c125", "e", 0}, CommandCase{Given::kFresh, "c01250", "e", 0},
        CommandCase{Given::kFresh, "c-125", "e", 0}, CommandCase{Given::kFresh, "c12a5", "e", 0},
        CommandCase{Given::kFresh, "c", "e", 0},
        // The shutter opens only on a ready lamp, with light, and without a fault.
        CommandCase{Given::kFresh, "mm", "e", 0}, CommandCase{Given::kWarmingUp, "mm", "e", 2},
        CommandCase{Given::kWarmingUp, "oo", "e", 2}, CommandCase{Given::kLampReady, "mm", "", 22},
        CommandCase{Given::kLampReady, "oo", "", 22},
        CommandCase{Given::kLampReadyDark, "mm", "e", 18},
        CommandCase{Given::kLampReadyDark, "oo", "e", 18},
        CommandCase{Given::kLampReadyFault, "mm", "e", 26},
        CommandCase{Given::kLampReadyFault, "oo", "e", 26},
        CommandCase{Given::kShutterOpen, "zz", "", 18}, CommandCase{Given::kFresh, "zz", "", 0},
        // Anything else is refused.
        CommandCase{Given::kFresh, "", "e", 0}, CommandCase{Given::kFresh, "UU", "e", 0},
        CommandCase{Given::kFresh, "uuu", "e", 0}, CommandCase{Given::kFresh, "u", "e", 0},
        CommandCase{Given::kFresh, "xx", "e", 0}),
    CaseName);

TEST(UnitModelSetters, ChangeWhatTheQueriesReport) {
  UnitModel unit;
  unit.SetLampHours(12345);
  unit.SetVersion(100);
  unit.SetShutterHomeFault(true);
  EXPECT_EQ(unit.Answer("hh", kStartMs), "12345");
  EXPECT_EQ(unit.Answer("vv", kStartMs), "100");
  // With only the shutter-home fault set, status is 8 and no other bit is on.
  EXPECT_EQ(unit.Answer("uu", kStartMs), "8");
}

TEST(UnitModelSetters, IntensityAndExposureAreKept) {
  UnitModel unit;
  ASSERT_EQ(unit.Answer("i1", kStartMs), "");
  ASSERT_EQ(unit.Answer("c0020", kStartMs), "");
  // Read-backs drop leading zeros: c0020 is reported as "20".
  EXPECT_EQ(unit.Answer("ii", kStartMs), "1");
  EXPECT_EQ(unit.Answer("cc", kStartMs), "20");
}

TEST(UnitModelWarmUp, LampGetsReadyExactlyAfterTheWarmUpTime) {
  for (const std::int64_t warmup_ms : {std::int64_t{0}, std::int64_t{500}, std::int64_t{3000}}) {
    SCOPED_TRACE(warmup_ms);
    UnitModel unit;
    unit.SetWarmupMs(warmup_ms);
    ASSERT_EQ(unit.Answer("bb", kStartMs), "");
    // With no warm-up there is no earlier moment to check, because start - 1 precedes the bb.
    if (warmup_ms > 0) {
      EXPECT_EQ(unit.Answer("uu", kStartMs + warmup_ms - 1), "2");
    }
    EXPECT_EQ(unit.Answer("uu", kStartMs + warmup_ms), "18");
  }
}

TEST(UnitModelWarmUp, SwitchingOffAndOnStartsTheWarmUpAgain) {
  UnitModel unit;
  ASSERT_EQ(unit.Answer("bb", kStartMs), "");
  unit.AdvanceTo(kStartMs + 5000);
  ASSERT_TRUE(unit.LampReady());
  ASSERT_EQ(unit.Answer("ss", kStartMs + 5000), "");
  // Switching on again at T+6000 restarts the full default warm-up from that moment.
  ASSERT_EQ(unit.Answer("bb", kStartMs + 6000), "");
  unit.AdvanceTo(kStartMs + 6000 + UnitModel::kDefaultWarmupMs - 1);
  EXPECT_FALSE(unit.LampReady());
  unit.AdvanceTo(kStartMs + 6000 + UnitModel::kDefaultWarmupMs);
  EXPECT_TRUE(unit.LampReady());
}

TEST(UnitModelWarmUp, TimeNeverRunsBackwards) {
  UnitModel unit;
  ASSERT_EQ(unit.Answer("bb", kStartMs), "");
  unit.AdvanceTo(kStartMs + UnitModel::kDefaultWarmupMs);
  // An Answer time earlier than the one already reached leaves the lamp ready, so the model keeps
  // the later time.
  EXPECT_EQ(unit.Answer("uu", kStartMs), "18");
}

TEST(UnitModelLampHours, GrowByTheWholeHoursTheLampBurns) {
  constexpr std::int64_t kHourMs = 3'600'000;
  UnitModel unit;
  ASSERT_EQ(unit.Answer("bb", kStartMs), "");
  EXPECT_EQ(unit.Answer("hh", kStartMs + kHourMs - 1), "1234");
  // The lamp burns from T to T+1.5 h: one whole hour, plus a half hour that is kept.
  ASSERT_EQ(unit.Answer("ss", kStartMs + kHourMs + kHourMs / 2), "");
  EXPECT_EQ(unit.Answer("hh", kStartMs + 10 * kHourMs), "1235");  // dark time does not count
  ASSERT_EQ(unit.Answer("bb", kStartMs + 10 * kHourMs), "");
  // The next half hour of burning joins the kept half to make a second whole hour, giving 1236.
  EXPECT_EQ(unit.Answer("hh", kStartMs + 10 * kHourMs + kHourMs / 2), "1236");
}

// Lamp ready, exposure 2.0 s.
class UnitModelExposure : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(unit_.Answer("c0020", kStartMs), "");
    ASSERT_EQ(unit_.Answer("bb", kStartMs), "");
    // The exposure count is in tenths of a second: c0020 closes the shutter 2000 ms after oo.
    ready_ms_ = kStartMs + UnitModel::kDefaultWarmupMs;
  }

  UnitModel unit_;
  std::int64_t ready_ms_ = 0;
};

TEST_F(UnitModelExposure, TimedExposureClosesTheShutterAfterItsTime) {
  ASSERT_EQ(unit_.Answer("oo", ready_ms_), "");
  // The shutter bit stays set (22) through 1999 ms and clears at 2000.
  EXPECT_EQ(unit_.Answer("uu", ready_ms_ + 1999), "22");
  EXPECT_EQ(unit_.Answer("uu", ready_ms_ + 2000), "18");
  EXPECT_FALSE(unit_.ExposureRunning());
}

TEST_F(UnitModelExposure, ClosesWithoutBeingAsked) {
  ASSERT_EQ(unit_.Answer("oo", ready_ms_), "");
  unit_.AdvanceTo(ready_ms_ + 2000);
  EXPECT_FALSE(unit_.ShutterOpen());
}

TEST_F(UnitModelExposure, PlainOpeningIsNotClosedByAnEarlierTimedOne) {
  ASSERT_EQ(unit_.Answer("oo", ready_ms_), "");
  ASSERT_EQ(unit_.Answer("zz", ready_ms_ + 100), "");
  // The shutter that mm opened is still open a minute later, so the earlier oo's timer no longer
  // applies.
  ASSERT_EQ(unit_.Answer("mm", ready_ms_ + 200), "");
  unit_.AdvanceTo(ready_ms_ + 60'000);
  EXPECT_TRUE(unit_.ShutterOpen());
}

TEST_F(UnitModelExposure, OpeningAgainStartsTheTimeAfresh) {
  ASSERT_EQ(unit_.Answer("oo", ready_ms_), "");
  // The second oo restarts the count at 1500, so the shutter closes at 1500 + 2000 = 3500, not at
  // 2000.
  ASSERT_EQ(unit_.Answer("oo", ready_ms_ + 1500), "");
  unit_.AdvanceTo(ready_ms_ + 3499);
  EXPECT_TRUE(unit_.ShutterOpen());
  unit_.AdvanceTo(ready_ms_ + 3500);
  EXPECT_FALSE(unit_.ShutterOpen());
}

TEST_F(UnitModelExposure, ChangingTheTimeLeavesARunningExposureAlone) {
  ASSERT_EQ(unit_.Answer("oo", ready_ms_), "");
  // The new time does not extend the exposure already running; it still closes at 2000.
  ASSERT_EQ(unit_.Answer("c9999", ready_ms_ + 100), "");
  unit_.AdvanceTo(ready_ms_ + 2000);
  EXPECT_FALSE(unit_.ShutterOpen());
}

TEST(UnitModelOverrides, FixedAnswerReplacesTheCommand) {
  const std::string long_reply(300, 'x');
  struct Case {
    std::string command;
    std::string reply;
  };
  // Fixed replies come back whole, including an empty one and a 300-byte one.
  for (const Case& c : {Case{"tt", "12"}, Case{"uu", "12345"}, Case{"uu", long_reply},
                        Case{"aa", ""}, Case{"bb", "5"}}) {
    SCOPED_TRACE(c.command);
    UnitModel unit;
    unit.SetAlarm(true);
    unit.SetAnswer(c.command, c.reply);
    EXPECT_EQ(unit.Answer(c.command, kStartMs), c.reply);
    EXPECT_EQ(unit.Status(), 1);  // neither the lamp nor the alarm changed
  }
}

TEST(UnitModelOverrides, RefusalIgnoresTheCommandAndWinsOverAFixedAnswer) {
  UnitModel unit;
  unit.SetAnswer("bb", "7");
  // A refusal answers "e" and skips the command even when a fixed answer is set. Accept brings the
  // fixed answer back, and ClearAnswer restores the real command, which then lights the lamp.
  unit.Refuse("bb");
  EXPECT_EQ(unit.Answer("bb", kStartMs), "e");
  EXPECT_FALSE(unit.LampOn());
  unit.Accept("bb");
  EXPECT_EQ(unit.Answer("bb", kStartMs), "7");
  unit.ClearAnswer("bb");
  EXPECT_EQ(unit.Answer("bb", kStartMs), "");
  EXPECT_TRUE(unit.LampOn());
}

TEST(UnitModelOverrides, ApplyToTheExactCommandOnly) {
  UnitModel unit;
  // Overrides match the whole command text, so refusing i3 still lets i2 set the intensity.
  unit.Refuse("i3");
  EXPECT_EQ(unit.Answer("i3", kStartMs), "e");
  EXPECT_EQ(unit.Answer("i2", kStartMs), "");
  EXPECT_EQ(unit.Intensity(), 2);
}

}  // namespace
}  // namespace orvane
