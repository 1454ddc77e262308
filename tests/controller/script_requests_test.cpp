// Scripts drive the unit through the running panel: their requests share the panel's one
// command at a time with the operator, and the panel follows what they did.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/controller/script_fixture.h"
#include "ui/control_ids.h"
#include "ui/led.h"

namespace orvane::test {
namespace {

using Lines = std::vector<std::string>;

struct ScriptRequestTest : ::testing::Test, ScriptFixture {
  void SetUp() override { ASSERT_TRUE(panel.Connect()); }
};

struct AnswerCase {
  const char* name;
  std::string request;
  std::string answer;
  // The command the unit received, empty when the panel sent nothing.
  std::string sent;
};

TEST_F(ScriptRequestTest, AnswersInTheConsolesWordsAndSendsOnlyWhatItMay) {
  const AnswerCase rows[] = {
      {"data", "vv\n", "DATA 23", "vv"},
      {"acknowledged, CR LF ended", "zz\r\n", "ACK", "zz"},
      {"longest command", std::string(47, 'x') + "\n", "REFUSED", std::string(47, 'x')},
      {"session start", "tt\n", "ERROR the panel owns the session", ""},
      {"session init", "ll\n", "ERROR the panel owns the session", ""},
      {"session end", "nn\n", "ERROR the panel owns the session", ""},
      {"empty", "\n", "ERROR empty request", ""},
      {"control byte", std::string("u\0u\n", 4), "ERROR bytes outside printable ASCII", ""},
      {"byte above ASCII", "\xffvv\n", "ERROR bytes outside printable ASCII", ""},
      {"over 47", std::string(48, 'x') + "\n", "ERROR request over 47 characters", ""},
  };
  for (const AnswerCase& row : rows) {
    panel.ClearCommands();
    EXPECT_EQ(Ask(row.request), Lines{row.answer}) << row.name;
    const Lines sent = CommandsBesidesPolls();
    EXPECT_EQ(sent.empty() ? "" : sent.front(), row.sent) << row.name;
  }
  EXPECT_EQ(panel.BoxCount(), 0);
  EXPECT_TRUE(panel.dlg.View().connected);
}

// Every byte of the reply reaches the script, escaped as orvane-ctl --direct prints it: a zero
// byte neither ends the text nor is dropped.
TEST_F(ScriptRequestTest, ADataReplyCarriesEveryByteReceived) {
  panel.unit.SetAnswer("vv", std::string("\0\x13\xff"
                                         "23",
                                         5));
  EXPECT_EQ(Ask("vv\n"), Lines{R"(DATA \x00\x13\xff23)"});
  panel.unit.SetAnswer("vv", std::string("2\0"
                                         "3\\",
                                         4));
  EXPECT_EQ(Ask("vv\n"), Lines{R"(DATA 2\x003\\)"});
}

// The panel's guards protect the operator's clicks, not the unit: a script's command goes to
// the unit, and a refusal is the script's to read, not a box for the operator.
TEST_F(ScriptRequestTest, OperatorsGuardsAndBoxesAreNotAScriptsConcern) {
  ASSERT_EQ(Ask("i0\n"), Lines{"ACK"});
  ASSERT_EQ(panel.window.ComboGetCurSel(IDC_INTENSITY_LIST), 0);
  panel.unit.Refuse("zz");
  panel.ClearCommands();
  const Lines answers[] = {Ask("mm\n"), Ask("ss\n"), Ask("zz\n")};
  EXPECT_EQ(answers[0], Lines{"REFUSED"});  // the unit's own word on a closed light path
  EXPECT_EQ(answers[1], Lines{"ACK"});      // asked without the operator's question
  EXPECT_EQ(answers[2], Lines{"REFUSED"});
  const Lines sent = CommandsBesidesPolls();
  for (const char* command : {"mm", "ss", "zz"}) {
    EXPECT_NE(std::ranges::find(sent, command), sent.end()) << command;
  }
  EXPECT_EQ(panel.BoxCount(), 0);
}

struct FollowCase {
  const char* request;
  // What the panel reads next; empty when a query needs nothing read again.
  const char* follow_up;
  std::function<bool(ScriptFixture&)> shows_truth;
};

class ScriptFollowUpTest : public ::testing::TestWithParam<FollowCase>, public ScriptFixture {};

TEST_P(ScriptFollowUpTest, PanelReadsAgainWhatTheCommandChanged) {
  ASSERT_TRUE(panel.Connect());
  panel.unit.SetWarmupMs(0);
  panel.ClearCommands();
  const std::unique_ptr<ScriptClient> script = Script();
  script->Send(std::string(GetParam().request) + "\n");
  panel.window.Settle();
  ASSERT_EQ(script->Answers().size(), 1u);
  Lines expected{GetParam().request};
  if (*GetParam().follow_up != '\0') expected.push_back(GetParam().follow_up);
  EXPECT_EQ(panel.Commands(), expected);
  EXPECT_TRUE(GetParam().shows_truth(*this));
}

bool Lit(ScriptFixture& f, int led) { return f.panel.window.GetLedAppearance(led).mode == LED_LIT; }

INSTANTIATE_TEST_SUITE_P(
    Commands, ScriptFollowUpTest,
    ::testing::Values(
        FollowCase{"bb", "uu", [](ScriptFixture& f) { return Lit(f, IDC_LED_LAMP_ON); }},
        FollowCase{"aa", "uu", [](ScriptFixture& f) { return Lit(f, IDC_LED_ALARM_OFF); }},
        FollowCase{"i1", "ii",
                   [](ScriptFixture& f) {
                     return f.panel.window.ComboGetCurSel(IDC_INTENSITY_LIST) == 1;
                   }},
        FollowCase{"c0050", "cc",
                   [](ScriptFixture& f) {
                     return f.panel.window.GetText(IDC_EXPOSURE_EDIT) == "5.0" &&
                            !f.panel.window.IsEnabled(IDC_EXPOSURE_SET);
                   }},
        FollowCase{"vv", "", [](ScriptFixture&) { return true; }},
        FollowCase{"cc", "", [](ScriptFixture&) { return true; }}),
    [](const auto& info) { return std::string(info.param.request); });

// Who asks first is served first: a click that finds the slot free runs before a waiting
// request, and one made while a script's command runs waits for it, as behind any command.
TEST_F(ScriptRequestTest, OperatorAndScriptTakeTurnsInTheOrderTheyAsked) {
  panel.line.Faults().delay_ms = 300;
  const std::unique_ptr<ScriptClient> script = Script();

  panel.ClearCommands();
  script->Send("vv\n");
  panel.window.Later(100, [this] { panel.window.Click(IDC_LAMP_HOURS_GET); });
  panel.window.Settle();
  EXPECT_EQ(CommandsBesidesPolls(), (Lines{"vv", "hh"}));
  EXPECT_EQ(script->Answers(), Lines{"DATA 23"});

  panel.ClearCommands();
  panel.window.Click(IDC_LAMP_HOURS_GET);
  script->Send("vv\n");
  panel.window.Settle();
  EXPECT_EQ(CommandsBesidesPolls(), (Lines{"hh", "vv"}));
  EXPECT_EQ(script->Answers(), Lines{"DATA 23"});
  EXPECT_EQ(panel.BoxCount(), 0);
}

// Requests gather while the operator answers a question, since nothing runs meanwhile.
TEST_F(ScriptRequestTest, QueueHoldsSixteenAndAnswersTheRestBusy) {
  std::vector<std::unique_ptr<ScriptClient>> scripts;
  for (int i = 0; i < 20; ++i) scripts.push_back(Script());
  panel.ClearCommands();
  panel.window.AnswerQuestions({MsgResult::kNo});
  panel.window.CloseBox();
  for (const auto& script : scripts) script->Send("vv\n");
  panel.window.Settle();
  int served = 0;
  int busy = 0;
  for (const auto& script : scripts) {
    const Lines answers = script->Answers();
    ASSERT_EQ(answers.size(), 1u);
    served += answers[0] == "DATA 23";
    busy += answers[0] == "ERROR busy";
  }
  EXPECT_EQ(served, 16);
  EXPECT_EQ(busy, 4);
  EXPECT_EQ(CommandsBesidesPolls(), Lines(16, "vv"));
}

// However fast a script sends, a status read that has fallen due goes first: the board is
// never older than a poll period and one exchange.
TEST_F(ScriptRequestTest, DueStatusReadRunsBeforeTheNextRequest) {
  panel.line.Faults().delay_ms = 100;
  const std::unique_ptr<ScriptClient> script = Script();
  panel.ClearCommands();
  constexpr int kRequests = 20;
  std::string flood;
  for (int i = 0; i < kRequests; ++i) flood += "vv\n";
  script->Send(flood);
  int answered = 0;
  ASSERT_TRUE(panel.window.RunUntil(
      [&] { return (answered += static_cast<int>(script->Answers().size())) == kRequests; },
      60'000));
  // An exchange takes a little over 100 ms here, so five fit between two status reads.
  int since_status = 0;
  int most_since_status = 0;
  for (const std::string& command : panel.Commands()) {
    since_status = command == "uu" ? 0 : since_status + 1;
    most_since_status = std::max(most_since_status, since_status);
  }
  EXPECT_LE(most_since_status, 5);
}

// A script that sends twenty commands a second keeps the poll's own timer from ever running its
// period out; the board is still never older than a poll period and one exchange.
TEST_F(ScriptRequestTest, APacedScriptLeavesTheBoardNoOlderThanAPollPeriodAndOneExchange) {
  const std::unique_ptr<ScriptClient> script = Script();
  const std::int64_t exchange_started = panel.clock.NowMs();
  ASSERT_EQ(Ask("vv\n").size(), 1u);
  const std::int64_t one_exchange_ms = panel.clock.NowMs() - exchange_started;
  panel.ClearCommands();
  std::vector<std::int64_t> status_reads;
  std::size_t seen = 0;
  const auto note_status_reads = [&] {
    for (; seen < panel.Commands().size(); ++seen) {
      if (panel.Commands()[seen] == "uu") status_reads.push_back(panel.clock.NowMs());
    }
  };
  constexpr int kScriptPeriodMs = 50;
  for (int i = 0; i < 80; ++i) {
    const std::int64_t next = panel.clock.NowMs() + kScriptPeriodMs;
    script->Send("vv\n");
    panel.window.RunUntil(
        [&] {
          note_status_reads();
          return panel.clock.NowMs() >= next;
        },
        1000);
  }
  ASSERT_GE(status_reads.size(), 6u);
  for (std::size_t i = 1; i < status_reads.size(); ++i) {
    EXPECT_LE(status_reads[i] - status_reads[i - 1], kPollTimerMs + one_exchange_ms) << i;
  }
}

// After a script's command the poll comes when the status read is due, once: with a box open,
// where no read can run, the ticks after it come a full period apart.
TEST_F(ScriptRequestTest, TheStatusReadBroughtForwardShortensOneTickOnly) {
  panel.line.Faults().delay_ms = 300;
  const std::unique_ptr<ScriptClient> script = Script();
  panel.ClearCommands();
  ASSERT_TRUE(panel.window.RunUntil([this] { return !panel.Commands().empty(); }, 2000));
  ASSERT_EQ(panel.Commands(), Lines{"uu"});
  script->Send("vv\n");
  panel.window.Settle();
  ASSERT_EQ(script->Answers(), Lines{"DATA 23"});

  constexpr int kBoxOpenMs = 3000;
  panel.window.SetBoxOpenMs(kBoxOpenMs);
  panel.window.AnswerQuestions({MsgResult::kNo});
  const int ticks_before = panel.window.Ticks(kPollTimerId);
  panel.window.CloseBox();
  panel.window.Settle();

  ASSERT_EQ(panel.BoxCount(), 1);
  // The one brought forward and a full period after it.
  EXPECT_LE(panel.window.Ticks(kPollTimerId) - ticks_before, 1 + kBoxOpenMs / kPollTimerMs);
}

TEST(ScriptCountdownTest, ExposureTimeIsRefusedWhileACountdownShowsInItsBox) {
  ScriptFixture f;
  ASSERT_TRUE(f.panel.ConnectWithLampReady());
  ASSERT_TRUE(f.panel.StartTimedExposure());
  f.panel.ClearCommands();
  EXPECT_EQ(f.Ask("c0100\n"), Lines{"ERROR an exposure is counting down"});
  EXPECT_EQ(f.CommandsBesidesPolls(), Lines{});
  EXPECT_EQ(f.Ask("cc\n"), Lines{"DATA 125"});
}

TEST_F(ScriptRequestTest, SilentUnitEndsTheSessionForOperatorAndScripts) {
  const std::unique_ptr<ScriptClient> first = Script();
  const std::unique_ptr<ScriptClient> second = Script();
  panel.line.Faults().silent = true;
  panel.window.AnswerQuestions({MsgResult::kNo});
  panel.window.CloseBox();
  first->Send("vv\n");
  second->Send("hh\n");
  panel.window.Settle();
  EXPECT_EQ(first->Answers(), Lines{"NO_RESPONSE"});
  EXPECT_EQ(second->Answers(), Lines{"ERROR session ended"});
  EXPECT_TRUE(first->ClosedByPanel());
  EXPECT_TRUE(second->ClosedByPanel());
  ASSERT_NE(panel.LastBox(), nullptr);
  EXPECT_EQ(panel.LastBox()->text, "No responds from the unit");
  EXPECT_FALSE(panel.dlg.View().connected);
  EXPECT_FALSE(std::filesystem::exists(Socket()));
}

}  // namespace
}  // namespace orvane::test
