/*
 * Checks how ParseUnitsimArgs turns a command line into a UnitsimStart (error text, help and
 * version requests, and host settings such as the link path, logging and standard input). The
 * parser also applies unit and line settings straight onto the UnitModel and LineFaults it is
 * given. Each test parses through the fixture, then reads both the returned start and the
 * fixture's model and faults. Settings are therefore checked by their effect, such as what the
 * model answers to a command, rather than by a parsed copy.
 */
#include "sim/unitsim_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

using Args = std::vector<std::string>;

class UnitsimOptionsTest : public testing::Test {
 protected:
  // Passes the fixture's own model and faults, which the parser changes in place; the tests read
  // them afterwards to see each flag's effect.
  UnitsimStart Parse(const Args& args) { return ParseUnitsimArgs(args, unit_, faults_); }

  UnitModel unit_;
  LineFaults faults_;
};

// An empty error string is how a successful parse is told apart from a usage error throughout
// these tests.
TEST_F(UnitsimOptionsTest, NoArgumentsReadStandardInput) {
  const UnitsimStart start = Parse({});
  EXPECT_EQ(start.error, "");
  EXPECT_FALSE(start.help);
  EXPECT_TRUE(start.host.read_stdin);
  EXPECT_FALSE(start.host.log);
  EXPECT_EQ(start.host.link_path, "");
}

// --refuse and --answer each appear twice with different commands, so each use adds its own entry.
// An --answer whose TEXT is empty is still accepted and makes the model answer with nothing.
TEST_F(UnitsimOptionsTest, EveryFlagTakesEffect) {
  const UnitsimStart start = Parse(
      {"--link",  "/tmp/unit", "--log",        "--no-stdin", "--silent",    "--delay", "40",
       "--split", "700",       "--line-feeds", "--noise",    "--refuse",    "bb",      "--refuse",
       "ss",      "--answer",  "uu",           "12345",      "--answer",    "aa",      "",
       "--alarm", "--fault",   "--warmup",     "0",          "--byte-time", "0"});
  ASSERT_EQ(start.error, "");
  EXPECT_EQ(start.host.link_path, "/tmp/unit");
  EXPECT_TRUE(start.host.log);
  EXPECT_FALSE(start.host.read_stdin);
  EXPECT_TRUE(faults_.silent);
  EXPECT_EQ(faults_.delay_ms, 40);
  EXPECT_EQ(faults_.split_ms, 700);
  EXPECT_TRUE(faults_.line_feeds);
  EXPECT_TRUE(faults_.noise);
  EXPECT_EQ(faults_.byte_time_ms, 0);
  // A refused command answers "e" here, the same for each refused command.
  EXPECT_EQ(unit_.Answer("bb", 0), "e");
  EXPECT_EQ(unit_.Answer("ss", 0), "e");
  EXPECT_EQ(unit_.Answer("uu", 0), "12345");
  EXPECT_EQ(unit_.Answer("aa", 0), "");
  EXPECT_TRUE(unit_.Alarm());
  EXPECT_TRUE(unit_.ShutterHomeFault());
}

// Both the long and the short help flag set help, and help does not also set version.
TEST_F(UnitsimOptionsTest, HelpAndVersion) {
  EXPECT_TRUE(Parse({"--help"}).help);
  EXPECT_TRUE(Parse({"-h"}).help);
  EXPECT_TRUE(Parse({"--version"}).version);
  EXPECT_FALSE(Parse({"--help"}).version);
}

// An option's value may also follow it after an equals sign.
TEST_F(UnitsimOptionsTest, ValuesJoinedByEqualsSign) {
  // The text after '=' is the flag's first argument, while --answer's second argument still comes
  // as the next word.
  const UnitsimStart start =
      Parse({"--link=/tmp/unit", "--delay=40", "--refuse=bb", "--answer=uu", "12345"});
  ASSERT_EQ(start.error, "");
  EXPECT_EQ(start.host.link_path, "/tmp/unit");
  EXPECT_EQ(faults_.delay_ms, 40);
  EXPECT_EQ(unit_.Answer("bb", 0), "e");
  EXPECT_EQ(unit_.Answer("uu", 0), "12345");
}

// Settings take effect in the order given, as the same lines typed while it runs would.
TEST_F(UnitsimOptionsTest, LaterFlagsWin) {
  // Traced: delay is set to 40 and then to 7, and the answer to uu to 1 and then to 2, so the last
  // of each is what stays.
  ASSERT_EQ(
      Parse({"--delay", "40", "--answer", "uu", "1", "--delay=7", "--answer", "uu", "2"}).error,
      "");
  EXPECT_EQ(faults_.delay_ms, 7);
  EXPECT_EQ(unit_.Answer("uu", 0), "2");
}

TEST_F(UnitsimOptionsTest, UsageErrorsNameTheFlag) {
  struct Case {
    Args args;
    std::string error;
  };
  // Unknown words are rejected by name, with or without dashes. A missing argument reports how
  // many are needed and their names. An empty path is refused whether it comes as the next word or
  // after '='. A value that does not convert, including a negative --warmup, is reported with its
  // flag and the text given.
  for (const Case& c : {
           Case{{"--frob"}, "The following argument was not expected: --frob"},
           Case{{"silent"}, "The following argument was not expected: silent"},
           Case{{"--link"}, "--link: 1 required PATH missing"},
           Case{{"--link", ""}, "--link: needs a path"},
           Case{{"--link=", "--log"}, "--link: needs a path"},
           Case{{"--delay"}, "--delay: 1 required MS missing"},
           Case{{"--answer", "uu"}, "--answer: 2 required CMD TEXT missing"},
           Case{{"--delay", "soon"}, "Could not convert: --delay = soon"},
           Case{{"--warmup=-5"}, "Could not convert: --warmup = -5"},
       }) {
    // Labels each failure with the first word of its case, since several cases share a flag.
    SCOPED_TRACE(c.args[0]);
    EXPECT_EQ(Parse(c.args).error, c.error);
  }
}

// A flag's argument is never read as a flag of its own.
TEST_F(UnitsimOptionsTest, ArgumentsMayLookLikeFlags) {
  // --log becomes the answer text for uu and --help becomes the command given to --refuse, so
  // neither logging nor help is switched on.
  const UnitsimStart start = Parse({"--answer", "uu", "--log", "--refuse", "--help"});
  ASSERT_EQ(start.error, "");
  EXPECT_FALSE(start.host.log);
  EXPECT_FALSE(start.help);
  EXPECT_EQ(unit_.Answer("uu", 0), "--log");
}

}  // namespace
}  // namespace orvane
