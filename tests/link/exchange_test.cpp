#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "link/command_exchange.h"
#include "tests/link/fake_link.h"

namespace orvane::test {
namespace {

using namespace std::string_literals;

struct ExchangeCase {
  std::string name;
  std::function<void(FakeLink&)> arrange;
  std::vector<std::string> before;  // sent first, their results not checked
  std::string command;
  ReplyCode code;
  std::string text;  // the reply text of a DATA line, zero bytes included
  int sends;         // how often the unit saw the command
  int attempt_timeouts;
};

// Test names show the case, not its bytes.
void PrintTo(const ExchangeCase& c, std::ostream* os) { *os << c.name; }

std::string Digits(std::size_t count) {
  std::string digits;
  for (std::size_t i = 0; i < count; ++i) digits += static_cast<char>('0' + i % 10);
  return digits;
}

// On the fake, a byte takes 1 ms both ways: "bb" and its carriage return are on the wire 3 ms
// after the send starts, and a one-byte reply delayed by d ms completes d + 1 ms into the
// receive window.
// clang-format off
const ExchangeCase kExchangeCases[] = {
    {"SilentUnitGetsFiveSends",
     [](FakeLink& f) { f.line.Faults().silent = true; }, {}, "uu", RC_NO_RESPONSE, "", 5, 5},
    {"ReplyAt500MsIsInTime",
     [](FakeLink& f) { f.line.Faults().delay_ms = 499; }, {}, "bb", RC_ACK, "", 1, 0},
    {"ReplyAt501MsIsReadAfterTheRepeat",
     [](FakeLink& f) { f.line.Faults().delay_ms = 500; }, {}, "bb", RC_ACK, "", 2, 1},
    {"ReplyInTwoPartsWithinTheWindow",
     [](FakeLink& f) {
       f.model.SetAnswer("uu", "1234");
       f.line.Faults().split_ms = 100;
     },
     {}, "uu", RC_DATA, "1234", 1, 0},
    {"ReplySplitAcrossTheTimeoutKeepsOnlyBytesAfterTheRepeat",
     [](FakeLink& f) {
       f.model.SetAnswer("uu", "1234");
       f.line.Faults().split_ms = 600;
     },
     {}, "uu", RC_DATA, "34", 2, 1},
    {"LineFeedsBetweenDigitsAreDropped",
     [](FakeLink& f) {
       f.model.SetAnswer("uu", "12");
       f.line.Faults().line_feeds = true;
     },
     {}, "uu", RC_DATA, "12", 1, 0},
    {"LineFeedBeforeBareReturnIsAck",
     [](FakeLink& f) { f.line.Faults().line_feeds = true; }, {}, "bb", RC_ACK, "", 1, 0},
    {"NulAndControlBytesBelongToTheLine",
     [](FakeLink& f) { f.line.Faults().noise = true; }, {}, "bb", RC_DATA, std::string(kNoise), 1,
     0},
    {"LongLineKeepsFirst147CharactersAndEndsAtReturn",
     [](FakeLink& f) { f.model.SetAnswer("uu", Digits(300)); }, {}, "uu", RC_DATA, Digits(147), 1,
     0},
    {"WriteFailuresGiveFiveFailedSendsWithoutWaiting",
     [](FakeLink& f) { f.device.fail_writes = true; }, {}, "uu", RC_NO_RESPONSE, "", 0, 0},
    {"HungUpDeviceSendsNothing",
     [](FakeLink& f) { f.device.hung_up = true; }, {}, "uu", RC_NO_RESPONSE, "", 0, 0},
    {"HangUpWhileWaitingEndsWithoutFurtherWindows",
     [](FakeLink& f) {
       f.line.Faults().silent = true;
       f.exchange.SetAttemptObserver([&f](const ExchangeAttempt& attempt) {
         if (!attempt.TimedOut()) return;
         ++f.attempt_timeouts;
         f.device.hung_up = true;
       });
     },
     {}, "uu", RC_NO_RESPONSE, "", 1, 1},
};
// clang-format on

class ExchangeTest : public ::testing::TestWithParam<ExchangeCase> {};

TEST_P(ExchangeTest, EndsWithTheExpectedReply) {
  const ExchangeCase& c = GetParam();
  FakeLink f;
  ASSERT_TRUE(f.Connect());
  c.arrange(f);
  for (const auto& command : c.before) f.exchange.SendCommand(command);
  f.line.ClearCommands();
  f.attempt_timeouts = 0;

  const ReplyCode code = f.exchange.SendCommand(c.command);

  EXPECT_EQ(code, c.code);
  EXPECT_EQ(f.exchange.m_nReplyCode, c.code);
  if (c.code == RC_DATA) {
    EXPECT_EQ(f.LastLine(), c.text);
  }
  const auto& seen = f.line.Commands();
  EXPECT_EQ(std::count(seen.begin(), seen.end(), c.command), c.sends);
  EXPECT_EQ(f.attempt_timeouts, c.attempt_timeouts);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExchangeTest, ::testing::ValuesIn(kExchangeCases),
                         [](const auto& info) { return info.param.name; });

// The unit answered every attempt of an exchange only after it had given up; by the time the
// next command goes out, all five replies wait on the line, and none is read as its answer.
TEST(LateReplyTest, RepliesLeftFromAnEarlierExchangeAreNotReadByTheNext) {
  FakeLink f;
  ASSERT_TRUE(f.Connect());
  f.model.SetAnswer("uu", "77");
  f.line.Faults().delay_ms = 2600;
  ASSERT_EQ(f.exchange.SendCommand("uu"), RC_NO_RESPONSE);
  f.line.Faults().delay_ms = 0;
  // The unit reacts to one command at a time, so the last of them comes some 13 s later.
  f.clock.Advance(20'000);

  EXPECT_EQ(f.exchange.SendCommand("bb"), RC_ACK);
  EXPECT_EQ(f.exchange.SendCommand("vv"), RC_DATA);
  EXPECT_EQ(f.LastLine(), "23");
}

// A unit that answers every command the same time late, and goes on doing so. Its answers
// differ per command, so a reply read by a later command than the one it was owed to shows.
// Below the receive window nothing times out and no exchange waits: each takes what the line
// takes (the command, the unit's lag, the reply). Above it, the replies owed to the timed-out
// attempts come while the next exchange waits, one lag apart (the unit reacts to one command
// at a time), and are dropped there; the wait ends a short quiet after the last of them.
TEST(SteadyLagTest, EachCommandReadsItsOwnAnswer) {
  struct Query {
    std::string command;
    std::string answer;
  };
  const Query queries[] = {{"hh", "1234"}, {"uu", "0"},    {"vv", "23"},
                           {"cc", "125"},  {"hh", "1234"}, {"vv", "23"}};
  for (const int lag : {300, 700, 1200, 2500}) {
    SCOPED_TRACE(testing::Message() << lag << " ms late");
    FakeLink f;
    ASSERT_TRUE(f.Connect());
    f.line.Faults().delay_ms = lag;
    std::vector<std::string> dropped;
    std::int64_t waited_ms = 0;
    f.exchange.SetOwedWaitObserver([&](const OwedReplyWait& wait) {
      dropped.emplace_back(wait.dropped);
      waited_ms = wait.waited_ms;
    });
    int owed = 0;
    std::string owed_reply;
    for (const Query& query : queries) {
      SCOPED_TRACE(query.command);
      dropped.clear();
      f.attempt_timeouts = 0;
      const std::int64_t start = f.clock.NowMs();

      EXPECT_EQ(f.exchange.SendCommand(query.command), RC_DATA);
      EXPECT_EQ(f.LastLine(), query.answer);

      if (owed == 0) {
        EXPECT_TRUE(dropped.empty());
      } else {
        std::string replies;
        for (int i = 0; i < owed; ++i) replies += owed_reply + "\r";
        EXPECT_EQ(dropped, std::vector<std::string>{replies});
        const auto reply_ms = static_cast<std::int64_t>(lag + owed_reply.size() + 1);
        EXPECT_EQ(waited_ms, owed * reply_ms + CommandExchange::kSettledQuietMs);
      }
      if (lag > CommandExchange::kReceiveWindowMs) {
        EXPECT_GT(f.attempt_timeouts, 0);
      } else {
        const auto line_ms =
            static_cast<std::int64_t>(query.command.size() + 1 + lag + query.answer.size() + 1);
        EXPECT_EQ(f.clock.NowMs() - start, line_ms);
      }
      owed = f.attempt_timeouts;
      owed_reply = query.answer;
    }
  }
}

// A unit that answers "uu" with 5000 bytes, a millisecond each: no attempt sees the line end,
// and the five replies owed keep the line busy for some 25 s. The next exchange still waits no
// longer than one attempt's span for each attempt that timed out.
TEST(OwedReplyBoundTest, ALineThatNeverFallsQuietHoldsTheNextExchangeOnlyToItsBound) {
  FakeLink f;
  ASSERT_TRUE(f.Connect());
  f.model.SetAnswer("uu", Digits(5000));
  ASSERT_EQ(f.exchange.SendCommand("uu"), RC_NO_RESPONSE);
  std::vector<std::int64_t> waited;
  std::size_t dropped = 0;
  f.exchange.SetOwedWaitObserver([&](const OwedReplyWait& wait) {
    waited.push_back(wait.waited_ms);
    dropped = wait.dropped.size() + wait.not_kept;
  });

  f.exchange.SendCommand("vv");

  ASSERT_EQ(waited.size(), 1u);
  EXPECT_EQ(waited[0], CommandExchange::kAttempts * CommandExchange::kOwedQuietMs);
  // A byte every millisecond of it, so the line was never quiet.
  EXPECT_GE(dropped, static_cast<std::size_t>(waited[0]) - 1);
}

// A unit that lags 2.5 s for one command and answers at once again, on a line that carries a
// stray byte every 2.5 s: the replies owed to the four attempts that timed out follow the
// first at once, and the stray bytes keep the line from a quiet as long as the lag. The wait
// still ends a short quiet after the last owed reply, not at its bound, and the next command
// reads its own answer.
TEST(OwedReplyWaitTest, StrayBytesDoNotHoldTheWaitOnceEveryOwedReplyHasCome) {
  FakeLink f;
  ASSERT_TRUE(f.Connect());
  f.line.Faults().delay_ms = 2500;
  f.exchange.SetAttemptObserver([&f](const ExchangeAttempt& attempt) {
    if (attempt.TimedOut()) f.line.Faults().delay_ms = 0;
  });
  // One lands in the second attempt's window, the next ones a second after the owed replies
  // have come and every 2.5 s after that.
  f.device.SendStrayBytes(1000, 2500);
  ASSERT_EQ(f.exchange.SendCommand("vv"), RC_DATA);
  ASSERT_EQ(f.LastLine(), "23");
  std::vector<std::int64_t> waited;
  std::string dropped;
  f.exchange.SetOwedWaitObserver([&](const OwedReplyWait& wait) {
    waited.push_back(wait.waited_ms);
    dropped = wait.dropped;
  });

  ASSERT_EQ(f.exchange.SendCommand("hh"), RC_DATA);

  EXPECT_EQ(f.LastLine(), "1234");
  EXPECT_EQ(dropped, "23\r23\r23\r23\r");
  // The four replies of three bytes, a millisecond each, then the quiet.
  EXPECT_EQ(waited, std::vector<std::int64_t>{4 * 3 + CommandExchange::kSettledQuietMs});
}

struct ClassifyCase {
  std::string reply;  // the line's text, without its carriage return
  ReplyCode code;
};

TEST(ClassifyReplyTest, OnlyBareReturnAndLoneLowercaseEAreNotData) {
  const ClassifyCase cases[] = {
      {"", RC_ACK},    {"e", RC_REFUSED}, {"E", RC_DATA},   {"e5", RC_DATA},
      {"ee", RC_DATA}, {" e", RC_DATA},   {"\0"s, RC_DATA}, {"0", RC_DATA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.reply));
    FakeLink f;
    ASSERT_TRUE(f.Connect());
    f.model.SetAnswer("uu", c.reply);
    EXPECT_EQ(f.exchange.SendCommand("uu"), c.code);
    if (c.code == RC_DATA) {
      EXPECT_EQ(f.LastLine(), c.reply);
    }
  }
}

TEST(ClassifyReplyTest, DataTextIsZeroTerminatedWithoutItsReturn) {
  FakeLink f;
  ASSERT_TRUE(f.Connect());
  f.model.SetAnswer("uu", "4321");
  ASSERT_EQ(f.exchange.SendCommand("uu"), RC_DATA);
  EXPECT_STREQ(f.exchange.ReplyText(), "4321");
  EXPECT_EQ(f.exchange.m_nReplyLen, 5);
}

struct ParseCase {
  std::string reply;
  int value;
};

TEST(ParseNumberTest, ReadsOneToFourDigitsOnly) {
  constexpr int kBad = CommandExchange::kNotANumber;
  const ParseCase cases[] = {
      {"0", 0},        {"9999", 9999}, {"0125", 125},  {"0000", 0},   {"12345", kBad},
      {"99999", kBad}, {"-1", kBad},   {"1.5", kBad},  {" 12", kBad}, {"12 ", kBad},
      {"1a", kBad},    {"+1", kBad},   {"1\0"s, kBad}, {"", kBad},    {"e", kBad},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.reply));
    FakeLink f;
    ASSERT_TRUE(f.Connect());
    f.model.SetAnswer("uu", c.reply);
    f.exchange.SendCommand("uu");
    EXPECT_EQ(f.exchange.ParseNumber(), c.value);
  }
}

TEST(BuildCommandTest, CommandIsItsTextAReturnAndZeros) {
  FakeLink f;
  ASSERT_TRUE(f.Connect());
  f.exchange.SendCommand("c0125");
  std::string expected = "c0125\r";
  expected.resize(sizeof f.exchange.m_szCommand, '\0');
  EXPECT_EQ(std::string(f.exchange.m_szCommand, sizeof f.exchange.m_szCommand), expected);
  EXPECT_EQ(f.line.Commands().back(), "c0125");
}

TEST(BuildCommandTest, TextBeyond47CharactersIsCut) {
  FakeLink f;
  ASSERT_TRUE(f.Connect());
  const std::string text = Digits(50);
  f.exchange.SendCommand(text);
  EXPECT_EQ(f.line.Commands().back(), text.substr(0, CommandExchange::kMaxCommandLength));
  EXPECT_EQ(f.exchange.m_szCommand[CommandExchange::kMaxCommandLength], '\r');
}

// The line goes out up to its first zero byte, so the carriage return must follow there.
TEST(BuildCommandTest, TextEndsAtAZeroByte) {
  FakeLink f;
  ASSERT_TRUE(f.Connect());
  EXPECT_EQ(f.exchange.SendCommand(std::string_view("uu\0vv", 5)), RC_DATA);
  EXPECT_EQ(f.line.Commands().back(), "uu");
}

}  // namespace
}  // namespace orvane::test
