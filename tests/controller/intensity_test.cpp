#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/controller/panel_look.h"
#include "tests/support/panel_fixture.h"
#include "ui/control_ids.h"

namespace orvane::test {
namespace {

constexpr int kNoSelection = -1;

class IntensityTest : public ::testing::Test {
 protected:
  // A session with the unit at `level`. Unless the panel `reads_level`, the unit's answer to
  // its first query is no level of the list, so the list is left without a selection.
  void ConnectAt(int level, bool reads_level = true) {
    // Appended rather than "i" + ...: g++ 12 at -O3 takes the prepend for an overlapping copy.
    std::string set_level = "i";
    set_level += std::to_string(level);
    f.unit.Answer(set_level, f.clock.NowMs());
    if (!reads_level) f.unit.SetAnswer("ii", "9");
    ASSERT_TRUE(f.Connect());
    f.unit.ClearAnswer("ii");
    ASSERT_EQ(Selection(), reads_level ? level : kNoSelection);
    ASSERT_EQ(f.dlg.View().intensity_index, reads_level ? level : 0);
    f.ClearCommands();
  }
  int Selection() { return f.window.ComboGetCurSel(IDC_INTENSITY_LIST); }
  void Pick(int row) {
    f.window.SelectRow(IDC_INTENSITY_LIST, row);
    f.window.Settle();
  }
  void Press(int button) {
    f.window.Click(button);
    f.window.Settle();
  }
  void ExpectBox(const std::string& text, const std::string& caption, MsgIcon icon) {
    ExpectLastBox(f.window, text, caption, icon);
  }

  PanelFixture f;
};

struct QueryCase {
  const char* reply;
  int selection;
  int index;
  bool set_enabled;
  const char* box;  // nullptr: none
};

void PrintTo(const QueryCase& c, std::ostream* os) { *os << '"' << c.reply << '"'; }

// The unit is at 12% and the operator has picked 0% without setting it.
constexpr QueryCase kQueryCases[] = {
    {"3", 3, 3, false, nullptr},
    {"5", 0, 1, true, nullptr},
    {"e", 0, 1, true, "Command is wrong"},
};

class IntensityQueryTest : public IntensityTest, public ::testing::WithParamInterface<QueryCase> {};

// The query runs from the hidden Get button, which only the program presses.
TEST_P(IntensityQueryTest, ShowsOnlyLevelsOfTheList) {
  const QueryCase& c = GetParam();
  ConnectAt(1);
  Pick(0);
  const int boxes = f.BoxCount();
  f.unit.SetAnswer("ii", c.reply);

  f.window.PostClickMessage(IDC_INTENSITY_GET);
  f.window.Settle();

  EXPECT_EQ(f.Commands(), std::vector<std::string>{"ii"});
  EXPECT_TRUE(f.dlg.View().connected);

  EXPECT_EQ(Selection(), c.selection);
  EXPECT_EQ(f.dlg.View().intensity_index, c.index);
  EXPECT_EQ(f.window.IsEnabled(IDC_INTENSITY_SET), c.set_enabled);
  EXPECT_TRUE(f.window.IsEnabled(IDC_INTENSITY_GET));
  if (c.box != nullptr) {
    ExpectBox(c.box, "Warning", MsgIcon::kWarning);
  } else {
    EXPECT_EQ(f.BoxCount(), boxes);
  }
}

INSTANTIATE_TEST_SUITE_P(Replies, IntensityQueryTest, ::testing::ValuesIn(kQueryCases),
                         [](const auto& info) { return "Reply" + std::to_string(info.index); });

struct StepCase {
  const char* name;
  int level;
  bool reads_level;  // false: the list is left without a selection
  int button;
  const char* command;
  int level_after;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

// The step is not refused at either end of the list, and no selection steps up to 0%.
constexpr StepCase kStepCases[] = {
    {"UpAtTheTop", 4, true, IDC_INTENSITY_UP, "i4", 4},
    {"DownAtTheBottom", 0, true, IDC_INTENSITY_DOWN, "i0", 0},
    {"UpWithoutSelection", 3, false, IDC_INTENSITY_UP, "i0", 0},
    {"Down", 3, true, IDC_INTENSITY_DOWN, "i2", 2},
};

class IntensityStepTest : public IntensityTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(IntensityStepTest, SendsTheStepThenReadsTheLevelBack) {
  const StepCase& c = GetParam();
  ConnectAt(c.level, c.reads_level);

  Press(c.button);

  EXPECT_EQ(f.Commands(), (std::vector<std::string>{c.command, "ii"}));
  EXPECT_EQ(Selection(), c.level_after);
  EXPECT_EQ(f.dlg.View().intensity_index, c.level_after);
  EXPECT_TRUE(f.window.IsEnabled(c.button));
}

INSTANTIATE_TEST_SUITE_P(Steps, IntensityStepTest, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DataReplyCase {
  const char* name;
  int row;  // picked before the click; -1 for none
  int button;
  const char* command;
};

void PrintTo(const DataReplyCase& c, std::ostream* os) { *os << c.name; }

constexpr DataReplyCase kDataReplyCases[] = {
    {"Up", -1, IDC_INTENSITY_UP, "i4"},
    {"Down", -1, IDC_INTENSITY_DOWN, "i2"},
    {"Set", 1, IDC_INTENSITY_SET, "i1"},
};

class IntensityDataReplyTest : public IntensityTest,
                               public ::testing::WithParamInterface<DataReplyCase> {};

// A number where an acknowledgement belongs is no acceptance: the level is not read again,
// but the button is usable again at once.
TEST_P(IntensityDataReplyTest, GivesTheButtonBackWithoutReadingTheLevel) {
  const DataReplyCase& c = GetParam();
  ConnectAt(3);
  f.unit.SetAnswer(c.command, "7");
  if (c.row >= 0) Pick(c.row);

  Press(c.button);

  EXPECT_EQ(f.Commands(), std::vector<std::string>{c.command});
  EXPECT_TRUE(f.window.IsEnabled(c.button));
  EXPECT_EQ(f.dlg.View().intensity_index, 3);
  EXPECT_EQ(f.BoxCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, IntensityDataReplyTest, ::testing::ValuesIn(kDataReplyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The list shows the level the panel knows again, which is 0% while none has been read.
TEST_F(IntensityTest, DownWithoutSelectionIsRefusedAndQueuesNothing) {
  ConnectAt(3, false);

  f.window.Click(IDC_INTENSITY_DOWN);
  f.window.Settle();

  ExpectBox("Value is not allowed", "Error", MsgIcon::kError);
  EXPECT_TRUE(f.Commands().empty());
  EXPECT_EQ(Selection(), 0);
  EXPECT_TRUE(f.window.IsEnabled(IDC_INTENSITY_DOWN));
}

// Set is enabled only by picking a row, so no operator can send without one; the pick of no
// row comes from the window here.
TEST_F(IntensityTest, SetWithoutSelectionIsRefusedAndSendsNothing) {
  ConnectAt(3);
  Pick(kNoSelection);
  ASSERT_TRUE(f.window.IsEnabled(IDC_INTENSITY_SET));

  Press(IDC_INTENSITY_SET);

  ExpectBox("Value is not allowed", "Warning", MsgIcon::kWarning);
  EXPECT_TRUE(f.Commands().empty());
  EXPECT_EQ(Selection(), 3);
  EXPECT_FALSE(f.window.IsEnabled(IDC_INTENSITY_SET));
}

TEST_F(IntensityTest, RefusedSetKeepsTheOperatorsChoiceInTheList) {
  ConnectAt(3);
  f.unit.Refuse("i2");
  Pick(2);

  Press(IDC_INTENSITY_SET);

  EXPECT_EQ(f.Commands(), std::vector<std::string>{"i2"});
  ExpectBox("Command is wrong", "Warning", MsgIcon::kWarning);
  EXPECT_EQ(Selection(), 2);
  EXPECT_EQ(f.dlg.View().intensity_index, 3);
  EXPECT_TRUE(f.window.IsEnabled(IDC_INTENSITY_SET));
}

TEST_F(IntensityTest, AcceptedSetShowsTheUnitsAnswer) {
  ConnectAt(3);
  Pick(1);

  Press(IDC_INTENSITY_SET);

  EXPECT_EQ(f.Commands(), (std::vector<std::string>{"i1", "ii"}));
  EXPECT_EQ(Selection(), 1);
  EXPECT_EQ(f.dlg.View().intensity_index, 1);
  EXPECT_FALSE(f.window.IsEnabled(IDC_INTENSITY_SET));
}

TEST_F(IntensityTest, StepClicksWhileACommandIsQueuedAreDropped) {
  ConnectAt(3);
  f.window.Click(IDC_LAMP_HOURS_GET);
  f.window.Click(IDC_INTENSITY_UP);
  f.window.Click(IDC_INTENSITY_DOWN);
  f.window.Settle();

  EXPECT_EQ(f.Commands(), std::vector<std::string>{"hh"});
  EXPECT_TRUE(f.window.IsEnabled(IDC_INTENSITY_UP));
  EXPECT_TRUE(f.window.IsEnabled(IDC_INTENSITY_DOWN));
}

}  // namespace
}  // namespace orvane::test
