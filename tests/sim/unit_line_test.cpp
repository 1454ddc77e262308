/*
 * Tests the serial line in front of the simulated unit. Bytes given to Receive collect into a
 * command at each carriage return, and the unit model answers it. The reply is queued byte by byte
 * with due times: NextOutputTime reports the next one and TakeOutput releases everything due by a
 * given time. LineFaults settings change both the due times and the bytes, and Drain groups the
 * output into bursts so each table row can state when each run of bytes starts.
 */
#include "sim/unit_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace orvane {
namespace {

// Base time for every write; PrintTo shows burst starts as offsets from it, so kT + 51 prints as
// 51 ms after T.
constexpr std::int64_t kT = 1'000'000;

// Bytes that follow each other at the line's pace form one burst.
struct Burst {
  std::int64_t start_ms;
  std::string bytes;
  bool operator==(const Burst&) const = default;
};

void PrintTo(const Burst& burst, std::ostream* out) {
  *out << "{" << burst.start_ms - kT << " ms after T, \"";
  for (const char c : burst.bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // Printable ASCII prints as is, while carriage returns, line feeds and noise bytes print as
    // hex escapes, so a failing row shows which control byte differs.
    if (byte >= 0x20 && byte < 0x7f) {
      *out << c;
    } else {
      *out << "\\x" << std::hex << static_cast<int>(byte) << std::dec;
    }
  }
  *out << "\"}";
}

// Takes every byte from the line at the moment it is due.
std::vector<Burst> Drain(UnitLine& line) {
  std::vector<Burst> bursts;
  std::int64_t last_ms = 0;
  while (const auto due = line.NextOutputTime()) {
    const std::string bytes = line.TakeOutput(*due);
    // A byte due exactly one byte time after the previous one continues the burst, and any longer
    // gap opens a new one. At the default pace, "23\r" due at T+1, T+2 and T+3 is one burst, while
    // a split of 600 moves "3" to T+602 and starts a second burst.
    if (bursts.empty() || *due != last_ms + line.Faults().byte_time_ms) {
      bursts.push_back({*due, bytes});
    } else {
      bursts.back().bytes += bytes;
    }
    last_ms = *due;
  }
  return bursts;
}

void Write(UnitLine& line, std::string_view bytes, std::int64_t now_ms) {
  // Every byte gets the same arrival time, so the command's carriage return also arrives at
  // now_ms.
  for (const char c : bytes) line.Receive(static_cast<std::uint8_t>(c), now_ms);
}

class UnitLineTest : public testing::Test {
 protected:
  UnitModel unit_;
  UnitLine line_{unit_};
};

struct FaultCase {
  std::string name;
  LineFaults faults;
  std::string command;
  std::vector<Burst> expected;
};

class UnitLineFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(UnitLineFaults, ShapeTheReply) {
  UnitModel unit;
  UnitLine line(unit);
  line.Faults() = GetParam().faults;
  Write(line, GetParam().command + "\r", kT);
  EXPECT_EQ(Drain(line), GetParam().expected);
}

// "vv" is answered "23", "tt" with a bare carriage return, "xx" with "e".
INSTANTIATE_TEST_SUITE_P(
    Table, UnitLineFaults,
    testing::Values(
        FaultCase{"Plain", {}, "vv", {{kT + 1, "23\r"}}},
        FaultCase{"Ack", {}, "tt", {{kT + 1, "\r"}}},
        FaultCase{"Delay", {.delay_ms = 50}, "vv", {{kT + 51, "23\r"}}},
        FaultCase{"Split", {.split_ms = 600}, "vv", {{kT + 1, "2"}, {kT + 602, "3\r"}}},
        FaultCase{"SplitAckIsOnlyLate", {.split_ms = 600}, "tt", {{kT + 601, "\r"}}},
        FaultCase{"DelayAndSplit",
                  {.delay_ms = 50, .split_ms = 600},
                  "vv",
                  {{kT + 51, "2"}, {kT + 652, "3\r"}}},
        FaultCase{"LineFeeds", {.line_feeds = true}, "vv", {{kT + 1, "\n2\n3\n\r"}}},
        FaultCase{"LineFeedsAck", {.line_feeds = true}, "tt", {{kT + 1, "\n\r"}}},
        FaultCase{"Noise", {.noise = true}, "xx", {{kT + 1, std::string(kNoise) + "e\r"}}},
        FaultCase{"NoiseAck", {.noise = true}, "tt", {{kT + 1, std::string(kNoise) + "\r"}}},
        FaultCase{"Silent", {.silent = true}, "vv", {}},
        FaultCase{"AtOnce", {.byte_time_ms = 0}, "vv", {{kT, "23\r"}}},
        FaultCase{"AtOnceSplit",
                  {.split_ms = 600, .byte_time_ms = 0},
                  "vv",
                  {{kT, "2"}, {kT + 600, "3\r"}}},
        FaultCase{"SlowLine", {.byte_time_ms = 5}, "vv", {{kT + 5, "23\r"}}}),
    [](const auto& info) { return info.param.name; });

TEST_F(UnitLineTest, LineFeedsInACommandAreIgnored) {
  // Line feeds are dropped wherever they fall, so "\nv\nv\n" is recorded and answered as plain
  // "vv".
  Write(line_, "\nv\nv\n\r", kT);
  EXPECT_EQ(line_.Commands(), std::vector<std::string>{"vv"});
  EXPECT_EQ(line_.TakeOutput(kT + 10), "23\r");
}

TEST_F(UnitLineTest, ControlBytesBelongToTheCommand) {
  // Unlike a line feed, a NUL byte is kept, so the command no longer matches "vv" and is refused.
  Write(line_, std::string("\0vv\r", 4), kT);
  EXPECT_EQ(line_.Commands(), std::vector<std::string>{std::string("\0vv", 3)});
  EXPECT_EQ(line_.TakeOutput(kT + 10), "e\r");
}

TEST_F(UnitLineTest, EmptyLineIsRefused) {
  Write(line_, "\r", kT);
  EXPECT_EQ(line_.Commands(), std::vector<std::string>{""});
  EXPECT_EQ(line_.TakeOutput(kT + 10), "e\r");
}

TEST_F(UnitLineTest, OverlongCommandIsCutAtTheBuffer) {
  // Only the first kMaxCommandLength bytes are recorded. The rest up to the carriage return is
  // dropped, as the clean "vv" reply afterwards shows.
  const std::string overlong = "vv" + std::string(UnitLine::kMaxCommandLength, 'x');
  Write(line_, overlong + "\r", kT);
  EXPECT_EQ(line_.Commands(),
            std::vector<std::string>{overlong.substr(0, UnitLine::kMaxCommandLength)});
  EXPECT_EQ(line_.TakeOutput(kT + 10), "e\r");
  Write(line_, "vv\r", kT + 10);  // the next command starts clean
  EXPECT_EQ(line_.TakeOutput(kT + 20), "23\r");
}

TEST_F(UnitLineTest, NothingIsDueBeforeItsTime) {
  Write(line_, "vv\r", kT);
  // The first reply byte is due one byte time after the carriage return. Taking at T yields
  // nothing, and taking at T+2 yields both bytes already due.
  EXPECT_EQ(line_.NextOutputTime(), kT + 1);
  EXPECT_EQ(line_.TakeOutput(kT), "");
  EXPECT_EQ(line_.TakeOutput(kT + 2), "23");
  EXPECT_EQ(line_.NextOutputTime(), kT + 3);
  EXPECT_EQ(line_.TakeOutput(kT + 3), "\r");
  EXPECT_EQ(line_.NextOutputTime(), std::nullopt);
}

TEST_F(UnitLineTest, CommandDuringAReplyIsAnsweredAfterIt) {
  line_.Faults().delay_ms = 10;
  Write(line_, "vv\r", kT);
  Write(line_, "ii\r", kT + 5);  // the reply to "vv" goes out from T+11 to T+13
  // The second reply waits until the first ends at T+13 and then serves its own delay, so 13 + 10
  // + 1 puts "3" at T+24.
  EXPECT_EQ(Drain(line_), (std::vector<Burst>{{kT + 11, "23\r"}, {kT + 24, "3\r"}}));
}

TEST_F(UnitLineTest, CommandAfterAReplyIsAnsweredAfterItsOwnDelay) {
  line_.Faults().delay_ms = 10;
  Write(line_, "vv\r", kT);
  Write(line_, "ii\r", kT + 100);
  // On an idle line the delay counts from the command's arrival: 100 + 10 + 1 gives T+111.
  EXPECT_EQ(Drain(line_), (std::vector<Burst>{{kT + 11, "23\r"}, {kT + 111, "3\r"}}));
}

TEST_F(UnitLineTest, SilentUnitRecordsButIgnoresCommands) {
  line_.Faults().silent = true;
  // Both commands are recorded while silent, yet the lamp stays off and nothing is queued.
  Write(line_, "bb\rbb\r", kT);
  EXPECT_EQ(line_.Commands(), (std::vector<std::string>{"bb", "bb"}));
  EXPECT_FALSE(unit_.LampOn());
  EXPECT_EQ(line_.NextOutputTime(), std::nullopt);

  line_.Faults().silent = false;
  line_.ClearCommands();
  Write(line_, "bb\r", kT + 1000);
  EXPECT_EQ(line_.Commands(), std::vector<std::string>{"bb"});
  EXPECT_TRUE(unit_.LampOn());
}

// The unit acts when the command's carriage return arrives, not when its reply goes out.
TEST_F(UnitLineTest, ModelSeesTheTimeTheCommandArrived) {
  unit_.SetWarmupMs(500);
  line_.Faults().delay_ms = 100;
  Write(line_, "bb\r", kT);
  Write(line_, "uu\r", kT + 450);
  Write(line_, "uu\r", kT + 500);
  // The uu at T+450 answers "2" (warming), even though its reply leaves at T+551, after the 500 ms
  // warm-up. The uu at T+500 answers "18", queued after "2\r" ends at T+552, so 552 + 100 + 1
  // gives T+653.
  EXPECT_EQ(Drain(line_),
            (std::vector<Burst>{{kT + 101, "\r"}, {kT + 551, "2\r"}, {kT + 653, "18\r"}}));
}

}  // namespace
}  // namespace orvane
