/*
 * Checks how a control line becomes a setting. SplitControlLine breaks the line into words.
 * ApplySetting then applies them either to the line's fault settings or to the unit model. It
 * reports whether it applied them, rejected a bad value, or did not know the name.
 */
#include "sim/unit_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

using Words = std::vector<std::string>;

struct SplitCase {
  std::string line;
  Words words;
};

class SplitControlLineTest : public testing::TestWithParam<SplitCase> {};

// After the second word, the rest of the line stays one word, starting after a single separator
// and with enclosing double quotes removed. So "answer uu  x" keeps " x", and a quoted "" gives an
// empty word.
TEST_P(SplitControlLineTest, KeepsTheRestOfTheLineWhole) {
  EXPECT_EQ(SplitControlLine(GetParam().line), GetParam().words) << "line: " << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(Table, SplitControlLineTest,
                         testing::Values(SplitCase{"", {}}, SplitCase{"  \t", {}},
                                         SplitCase{"status", {"status"}},
                                         SplitCase{"delay 50", {"delay", "50"}},
                                         SplitCase{"  delay\t50 \r", {"delay", "50"}},
                                         SplitCase{"answer uu", {"answer", "uu"}},
                                         SplitCase{"answer uu 12 34", {"answer", "uu", "12 34"}},
                                         SplitCase{"answer uu  x", {"answer", "uu", " x"}},
                                         SplitCase{"answer aa \"\"", {"answer", "aa", ""}},
                                         SplitCase{"answer uu \" 1 \"", {"answer", "uu", " 1 "}},
                                         SplitCase{"delay 50 60", {"delay", "50", "60"}}));

class ApplySettingTest : public testing::Test {
 protected:
  // All calls in a test share one unit and one fault set, so later calls see earlier changes.
  SettingResult Apply(const Words& words) { return ApplySetting(words, unit_, faults_); }

  UnitModel unit_;
  LineFaults faults_;
};

TEST_F(ApplySettingTest, LineFaults) {
  EXPECT_EQ(Apply({"silent", "on"}), SettingResult::kApplied);
  EXPECT_EQ(Apply({"delay", "50"}), SettingResult::kApplied);
  EXPECT_EQ(Apply({"split", "600"}), SettingResult::kApplied);
  EXPECT_EQ(Apply({"line-feeds", "on"}), SettingResult::kApplied);
  EXPECT_EQ(Apply({"noise", "on"}), SettingResult::kApplied);
  EXPECT_EQ(Apply({"byte-time", "0"}), SettingResult::kApplied);
  EXPECT_TRUE(faults_.silent);
  EXPECT_EQ(faults_.delay_ms, 50);
  EXPECT_EQ(faults_.split_ms, 600);
  EXPECT_TRUE(faults_.line_feeds);
  EXPECT_TRUE(faults_.noise);
  EXPECT_EQ(faults_.byte_time_ms, 0);
  EXPECT_EQ(Apply({"silent", "off"}), SettingResult::kApplied);
  EXPECT_FALSE(faults_.silent);
}

TEST_F(ApplySettingTest, UnitConditionsAndAnswers) {
  EXPECT_EQ(Apply({"alarm", "on"}), SettingResult::kApplied);
  EXPECT_EQ(Apply({"fault", "on"}), SettingResult::kApplied);
  EXPECT_EQ(Apply({"warmup", "0"}), SettingResult::kApplied);
  EXPECT_EQ(Apply({"refuse", "tt"}), SettingResult::kApplied);
  EXPECT_EQ(Apply({"answer", "hh", "12 34"}), SettingResult::kApplied);
  // An empty third word sets an empty fixed reply, unlike the two-word form further down, which
  // removes the override.
  EXPECT_EQ(Apply({"answer", "vv", ""}), SettingResult::kApplied);
  ASSERT_EQ(unit_.Answer("bb", 0), "");
  // Warm-up 0 makes the lamp ready as soon as bb arrives, giving 1 + 2 + 8 + 16.
  EXPECT_EQ(unit_.Answer("uu", 0), "27");  // alarm, lamp, fault, and ready at once
  EXPECT_EQ(unit_.Answer("tt", 0), "e");
  EXPECT_EQ(unit_.Answer("hh", 0), "12 34");
  EXPECT_EQ(unit_.Answer("vv", 0), "");

  EXPECT_EQ(Apply({"accept", "tt"}), SettingResult::kApplied);
  EXPECT_EQ(Apply({"answer", "hh"}), SettingResult::kApplied);
  EXPECT_EQ(unit_.Answer("tt", 0), "");
  EXPECT_EQ(unit_.Answer("hh", 0), "1234");
}

TEST_F(ApplySettingTest, RejectsWhatItCannotUseAndChangesNothing) {
  for (const Words& words :
       {Words{"delay"}, Words{"delay", "-1"}, Words{"delay", "5x"}, Words{"delay", "3600001"},
        Words{"delay", "50", "60"}, Words{"split", ""}, Words{"warmup", "soon"},
        Words{"silent", "yes"}, Words{"alarm"}, Words{"refuse"}, Words{"answer"},
        Words{"answer", "uu", "1", "2"}, Words{"byte-time", "-1"}}) {
    SCOPED_TRACE(words[0]);
    // Each entry is rejected as a bad value: a missing, negative, non-numeric or too-large value,
    // an extra word, or a switch word other than on and off.
    EXPECT_EQ(Apply(words), SettingResult::kBadValue);
  }
  // The rejected lines left no change behind: the faults keep their defaults and the alarm stays
  // off.
  EXPECT_EQ(faults_.delay_ms, 0);
  EXPECT_EQ(faults_.byte_time_ms, LineFaults{}.byte_time_ms);
  EXPECT_FALSE(faults_.silent);
  EXPECT_FALSE(unit_.Alarm());
}

TEST_F(ApplySettingTest, UnknownNames) {
  // An empty word list counts as unknown rather than a bad value, and names match exactly, so
  // "--delay" is unknown.
  EXPECT_EQ(Apply({}), SettingResult::kUnknown);
  EXPECT_EQ(Apply({"frob", "on"}), SettingResult::kUnknown);
  EXPECT_EQ(Apply({"--delay", "50"}), SettingResult::kUnknown);
}

}  // namespace
}  // namespace orvane
