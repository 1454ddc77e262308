/*
 * Checks ctl's argument parsing and its output formatting directly, without a device or child
 * process. ParseCtlArgs turns argument lists into an action and a list of commands, or a usage
 * error. ReplyLine and StatusLines produce the text ctl prints for each reply and for a status
 * value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/ctl_format.h"
#include "tools/ctl_options.h"

namespace orvane::test {
namespace {

using namespace std::string_literals;
using Args = std::vector<std::string>;

// action and commands are compared only when usable is true; unusable cases leave them defaulted.
struct ParseCase {
  Args args;
  bool usable;
  CtlAction action;
  Args commands;
};

TEST(CtlOptionsTest, CommandLines) {
  // 47 characters is the longest command accepted and 48 is refused, so the limit is tested on
  // both sides.
  const std::string longest(47, 'a');
  const std::string too_long(48, 'a');
  const ParseCase cases[] = {
      {{"ports"}, true, CtlAction::kPorts, {}},
      {{"--port", "/dev/ttyUSB0", "send", "tt", "uu"}, true, CtlAction::kSend, {"tt", "uu"}},
      {{"send", "--port=/dev/ttyUSB0", "uu"}, true, CtlAction::kSend, {"uu"}},
      {{"--port", "/dev/x", "send", longest}, true, CtlAction::kSend, {longest}},
      {{"--port", "/dev/x", "send", "--", "-1"}, true, CtlAction::kSend, {"-1"}},
      {{"--port", "/dev/x", "status"}, true, CtlAction::kStatus, {}},
      {{"send", "uu", "--help"}, true, CtlAction::kHelp, {}},
      {{"-h"}, true, CtlAction::kHelp, {}},
      {{"ports", "--version"}, true, CtlAction::kVersion, {}},
      {{"--version", "--help"}, true, CtlAction::kHelp, {}},
      {{}, false, {}, {}},
      {{"--port", "/dev/x", "send", too_long}, false, {}, {}},
      {{"--port", "/dev/x", "send", "u\ru"}, false, {}, {}},
      {{"--port", "/dev/x", "send", "uu\n"}, false, {}, {}},
      {{"--port", "/dev/x", "send", ""}, false, {}, {}},
      {{"--port", "/dev/x", "send"}, false, {}, {}},
      {{"send", "uu"}, false, {}, {}},
      {{"status"}, false, {}, {}},
      {{"--port", "/dev/x", "status", "uu"}, false, {}, {}},
      {{"--port", "/dev/x", "ports"}, false, {}, {}},
      {{"ports", "extra"}, false, {}, {}},
      {{"--port"}, false, {}, {}},
      {{"--port=", "status"}, false, {}, {}},
      {{"--port", "--", "status"}, false, {}, {}},
      {{"--baud", "9600", "ports"}, false, {}, {}},
      {{"query"}, false, {}, {}},
  };
  for (const auto& c : cases) {
    // Labels any failure with the argument list that produced it.
    SCOPED_TRACE(testing::PrintToString(c.args));
    const ParsedCtlArgs parsed = ParseCtlArgs(c.args);
    // A parse counts as usable exactly when usage_error is empty; the error is printed when that
    // check fails.
    EXPECT_EQ(parsed.usage_error.empty(), c.usable) << parsed.usage_error;
    if (!c.usable) continue;
    EXPECT_EQ(parsed.options.action, c.action);
    EXPECT_EQ(parsed.options.commands, c.commands);
  }
}

// Escaping covers the command as well as the text: bytes outside printable ASCII, such as NUL, ESC
// and 0x7f, become \xNN, and a backslash is doubled so the input "a\x1b" prints as a\\x1b rather
// than looking like an escape.
TEST(CtlFormatTest, ReplyLines) {
  struct Case {
    std::string command;
    ReplyCode code;
    std::string text;
    std::string line;
  };
  const Case cases[] = {
      {"uu", RC_DATA, "19", "uu DATA 19"},
      {"bb", RC_ACK, "", "bb ACK"},
      {"xx", RC_REFUSED, "", "xx REFUSED"},
      {"uu", RC_NO_RESPONSE, "", "uu NO_RESPONSE"},
      {"uu", RC_DATA, "\x00\x13\xff"s, R"(uu DATA \x00\x13\xff)"},
      {"uu", RC_DATA, "a\\x1b", R"(uu DATA a\\x1b)"},
      {"uu", RC_DATA, "\x1b[2J~", R"(uu DATA \x1b[2J~)"},
      {"uu", RC_DATA, "1 2\x7f", R"(uu DATA 1 2\x7f)"},
      {"u\x07", RC_ACK, "", R"(u\x07 ACK)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReplyLine(c.command, c.code, c.text), c.line);
  }
}

TEST(CtlFormatTest, StatusLinesFollowThePanelsBitOrderAndLabels) {
  // Alarm, shutter open and lock set; bits above 5 carry nothing.
  const int status = 1 | 4 | 32 | 64;
  const std::vector<std::string> expected = {
      "Alarm: On", "Lamp: Off", "Shutter: Open", "Shutter Home: Pass", "Lamp Ready: No", "Lock: On",
  };
  EXPECT_EQ(StatusLines(status), expected);
  // 2|8|16 sets Lamp, Shutter Home and Lamp Ready; bit 3 set reads as "Fault", while the earlier
  // value with it clear read "Pass".
  EXPECT_EQ(StatusLines(2 | 8 | 16)[3], "Shutter Home: Fault");
}

}  // namespace
}  // namespace orvane::test
