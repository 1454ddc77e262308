/*
 * Checks the text the transcript writes: one line per exchange attempt, one line per wait for owed
 * replies, and the UTC time stamp at the head of each. Each table case arranges faults on the fake
 * link, sends one command with an attempt observer that formats every attempt at the fixed time
 * kWhen, and compares the lines it gathered. The owed-wait test adds a second observer for the
 * wait, and the time test calls TranscriptTime directly.
 */
#include "link/transcript.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/link/fake_link.h"

namespace orvane::test {
namespace {

using namespace std::chrono;
using namespace std::string_literals;

// kWhen and kStamp must agree: kStamp is kWhen as TranscriptTime writes it, plus the tab that
// separates the stamp from the fields.
constexpr auto kWhen = sys_days{2026y / 12 / 15} + 10h + 31min + 2s + 417ms;
constexpr char kStamp[] = "2026-12-15T10:31:02.417Z\t";

// arrange runs after Connect and after the observer is set, so the faults it sets affect only the
// command sent in the test.
struct TranscriptCase {
  std::string name;
  std::function<void(FakeLink&)> arrange;
  std::string command;
  std::vector<std::string> lines;  // each after the time stamp, without its line feed
};

void PrintTo(const TranscriptCase& c, std::ostream* os) { *os << c.name; }

// Cycles through the decimal digits, so Digits(12) is "012345678901"; a prefix of Digits(600) is
// Digits(512), which lets the kept part be written the same way.
std::string Digits(std::size_t count) {
  std::string digits;
  for (std::size_t i = 0; i < count; ++i) digits += static_cast<char>('0' + i % 10);
  return digits;
}

// Lines numbered 1 to count with nothing received, as for attempts that got no reply or were never
// sent.
std::vector<std::string> Attempts(const std::string& command, const std::string& result,
                                  int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) {
    lines.push_back("client=operator\tattempt=" + std::to_string(i) + "\tcommand=" + command +
                    "\tresult=" + result + "\treceived=");
  }
  return lines;
}

// On the fake, a byte takes 1 ms both ways; a reply split 600 ms apart has its first half
// read in the first attempt's window and the rest after the repeat.
// clang-format off
const TranscriptCase kTranscriptCases[] = {
    {"Acknowledged", [](FakeLink&) {}, "bb",
     {"client=operator\tattempt=1\tcommand=bb\tresult=ACK\treceived=\\r"}},
    {"Refused", [](FakeLink&) {}, "xx",
     {"client=operator\tattempt=1\tcommand=xx\tresult=REFUSED\treceived=e\\r"}},
    {"Data", [](FakeLink&) {}, "vv",
     {"client=operator\tattempt=1\tcommand=vv\tresult=DATA\treceived=23\\r"}},
    {"TimedOutAttemptThenAck", [](FakeLink& f) { f.line.Faults().delay_ms = 500; }, "bb",
     {"client=operator\tattempt=1\tcommand=bb\tresult=NO_RESPONSE\treceived=",
      "client=operator\tattempt=2\tcommand=bb\tresult=ACK\treceived=\\r"}},
    {"BytesOfATimedOutAttemptAreShown",
     [](FakeLink& f) {
       f.model.SetAnswer("uu", "1234");
       f.line.Faults().split_ms = 600;
     },
     "uu",
     {"client=operator\tattempt=1\tcommand=uu\tresult=NO_RESPONSE\treceived=12",
      "client=operator\tattempt=2\tcommand=uu\tresult=DATA\treceived=34\\r"}},
    {"FiveTimeOuts", [](FakeLink& f) { f.line.Faults().silent = true; }, "uu",
     Attempts("uu", "NO_RESPONSE", 5)},
    {"FiveFailedSends", [](FakeLink& f) { f.device.fail_writes = true; }, "uu",
     Attempts("uu", "NOT_SENT", 5)},
    {"ControlAndHighBytesAreEscaped", [](FakeLink& f) { f.line.Faults().noise = true; }, "bb",
     {"client=operator\tattempt=1\tcommand=bb\tresult=DATA\treceived=\\x00\\x13\\xff\\r"}},
    {"LineFeedsAreShownAsReceived",
     [](FakeLink& f) {
       // The literal is the two bytes 1 and a backslash; in the expected line the backslash is
       // doubled and each line feed is written as \n.
       f.model.SetAnswer("uu", "1\\");
       f.line.Faults().line_feeds = true;
     },
     "uu",
     {"client=operator\tattempt=1\tcommand=uu\tresult=DATA\treceived=\\n1\\n\\\\\\n\\r"}},
    {"CommandIsEscapedAsSent", [](FakeLink&) {}, "a\tb\x7f",
     {"client=operator\tattempt=1\tcommand=a\\x09b\\x7f\tresult=REFUSED\treceived=e\\r"}},
    {"BytesBeyondWhatIsKeptAreCounted",
     [](FakeLink& f) {
       // The reply is the 600 digits and a carriage return, 601 bytes. The first 512 are kept, and
       // the other 89 are only counted as more=89.
       f.model.SetAnswer("uu", Digits(600));
       f.line.Faults().byte_time_ms = 0;
     },
     "uu",
     {"client=operator\tattempt=1\tcommand=uu\tresult=DATA\treceived=" + Digits(512) +
      "\tmore=89"}},
    {"ScriptsCommandsAreMarked",
     [](FakeLink& f) { f.exchange.SetClient(CommandClient::kScript); }, "vv",
     {"client=script\tattempt=1\tcommand=vv\tresult=DATA\treceived=23\\r"}},
};
// clang-format on

class TranscriptLineTest : public ::testing::TestWithParam<TranscriptCase> {};

TEST_P(TranscriptLineTest, OneLinePerAttempt) {
  const TranscriptCase& c = GetParam();
  FakeLink f;
  ASSERT_TRUE(f.Connect());
  std::vector<std::string> lines;
  // Every attempt is formatted at kWhen, so each line starts with kStamp whatever the real clock
  // says.
  f.exchange.SetAttemptObserver([&lines](const ExchangeAttempt& attempt) {
    lines.push_back(TranscriptLine(kWhen, attempt));
  });
  c.arrange(f);

  f.exchange.SendCommand(c.command);

  std::vector<std::string> expected;
  // TranscriptLine returns the whole line, stamp and line feed included.
  for (const auto& line : c.lines) expected.push_back(kStamp + line + "\n");
  EXPECT_EQ(lines, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TranscriptLineTest, ::testing::ValuesIn(kTranscriptCases),
                         [](const auto& info) { return info.param.name; });

// After a command whose first attempt timed out, the next exchange waits for the reply still
// owed to it before it sends: one line of its own, with what it dropped. On the fake, "hh" is
// answered 705 ms after it went out, so the line must stay quiet for 905 ms, once.
TEST(TranscriptOwedWaitTest, AWaitForOwedRepliesIsALineOfItsOwn) {
  FakeLink f;
  ASSERT_TRUE(f.Connect());
  std::vector<std::string> lines;
  f.exchange.SetAttemptObserver([&lines](const ExchangeAttempt& attempt) {
    lines.push_back(TranscriptLine(kWhen, attempt));
  });
  f.exchange.SetOwedWaitObserver(
      [&lines](const OwedReplyWait& wait) { lines.push_back(TranscriptLine(kWhen, wait)); });
  // The expected lines show each command's first attempt recording NO_RESPONSE under this delay
  // and its second taking the reply.
  f.line.Faults().delay_ms = 700;

  f.exchange.SendCommand("hh");
  // The wait line carries the client of the command that waits, script for vv, and not that of hh.
  f.exchange.SetClient(CommandClient::kScript);
  f.exchange.SendCommand("vv");

  const std::vector<std::string> expected = {
      "client=operator\tattempt=1\tcommand=hh\tresult=NO_RESPONSE\treceived=",
      "client=operator\tattempt=2\tcommand=hh\tresult=DATA\treceived=1234\\r",
      "client=script\twaited=905\tcommand=vv\tresult=DROPPED\treceived=1234\\r",
      "client=script\tattempt=1\tcommand=vv\tresult=NO_RESPONSE\treceived=",
      "client=script\tattempt=2\tcommand=vv\tresult=DATA\treceived=23\\r",
  };
  // The size is asserted first so that the indexed loop cannot read past either vector.
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i], kStamp + expected[i] + "\n");
  }
}

TEST(TranscriptTimeTest, UtcToTheMillisecondRoundedDown) {
  struct Case {
    system_clock::time_point when;
    std::string text;
  };
  // The leap-day case shows microseconds dropped and not rounded up to the next second. One
  // microsecond before the epoch gives 23:59:59.999 of the day before, so times round down toward
  // the earlier millisecond, not toward zero.
  const Case cases[] = {
      {system_clock::time_point{}, "1970-01-01T00:00:00.000Z"},
      {sys_days{2024y / 2 / 29} + 23h + 59min + 59s + 999ms + 999us, "2024-02-29T23:59:59.999Z"},
      {sys_days{2026y / 1 / 5} + 7ms, "2026-01-05T00:00:00.007Z"},
      {system_clock::time_point{} - 1us, "1969-12-31T23:59:59.999Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TranscriptTime(c.when), c.text);
  }
}

}  // namespace
}  // namespace orvane::test
