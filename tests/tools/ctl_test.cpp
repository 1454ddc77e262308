/*
 * Checks orvane-ctl's command-line parsing and reply printing by calling the functions directly,
 * without starting a process. ParseCtlArgs is given argument lists, and either its usage error or
 * its parsed options are compared. ReplyFromUnit and ReplyFromPanel turn a unit's reply code or a
 * panel's answer line into a kind, the printed words and the data. StatusLines turns a status
 * number into labelled lines. EscapeBytes gives the escaped form that the printed replies show,
 * and it also keeps the test traces readable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/ctl_format.h"
#include "tools/ctl_options.h"

namespace orvane::test {
namespace {

using namespace std::string_literals;
using Args = std::vector<std::string>;

// One command line and what parsing it must yield. The fields after `error` are compared only when
// `error` is empty, and `transcript` defaults to empty so that most cases can leave it out.
struct ParseCase {
  Args args;
  std::string error;  // empty: the command line is usable
  CtlAction action;
  std::string port;
  Args commands;
  std::string transcript = "";
};

TEST(CtlOptionsTest, CommandLines) {
  // A command of 47 characters is the longest accepted; one more character is refused, and the
  // message names the limit.
  const std::string longest(47, 'a');
  const std::string too_long(48, 'a');
  // The accepted cases show these rules. A repeated --port or --transcript keeps the last value.
  // --help wins over any action or --version, wherever it stands. --version wins over an action.
  // "--" makes everything after it a command, even "-1" and "--port=y".
  const ParseCase cases[] = {
      {{"ports"}, "", CtlAction::kPorts, "", {}},
      {{"--port", "/dev/ttyUSB0", "send", "tt", "uu"},
       "",
       CtlAction::kSend,
       "/dev/ttyUSB0",
       {"tt", "uu"}},
      {{"send", "--port=/dev/ttyUSB0", "uu"}, "", CtlAction::kSend, "/dev/ttyUSB0", {"uu"}},
      {{"--port=COM3", "status"}, "", CtlAction::kStatus, "COM3", {}},
      {{"--port", "/dev/a", "status", "--port", "/dev/b"}, "", CtlAction::kStatus, "/dev/b", {}},
      {{"--port", "/dev/x", "send", longest}, "", CtlAction::kSend, "/dev/x", {longest}},
      {{"--port", "/dev/x", "send", "--", "-1", "--port=y"},
       "",
       CtlAction::kSend,
       "/dev/x",
       {"-1", "--port=y"}},
      {{"--port", "/dev/x", "status"}, "", CtlAction::kStatus, "/dev/x", {}},
      {{"socket", "--port=/dev/x"}, "", CtlAction::kSocket, "/dev/x", {}},
      {{"--direct", "--port", "/dev/x", "status"}, "", CtlAction::kStatus, "/dev/x", {}},
      {{"--transcript", "/tmp/line.log", "--port", "/dev/x", "send", "vv"},
       "",
       CtlAction::kSend,
       "/dev/x",
       {"vv"},
       "/tmp/line.log"},
      {{"--port=/dev/x", "status", "--transcript=a", "--transcript=b"},
       "",
       CtlAction::kStatus,
       "/dev/x",
       {},
       "b"},
      {{"send", "uu", "--help"}, "", CtlAction::kHelp, "", {}},
      {{"-h"}, "", CtlAction::kHelp, "", {}},
      {{"ports", "--version"}, "", CtlAction::kVersion, "", {}},
      {{"--version", "--help"}, "", CtlAction::kHelp, "", {}},
      {{}, "no action given (ports, send, status or socket)", {}, "", {}},
      {{"--port", "/dev/x", "send", too_long},
       "command '" + too_long + "' is longer than 47 characters",
       {},
       "",
       {}},
      {{"--port", "/dev/x", "send", "u\ru"},
       "a command must not contain a carriage return or line feed",
       {},
       "",
       {}},
      {{"--port", "/dev/x", "send", "uu\n"},
       "a command must not contain a carriage return or line feed",
       {},
       "",
       {}},
      {{"--port", "/dev/x", "send", ""},
       "an empty command sends nothing but a carriage return",
       {},
       "",
       {}},
      {{"--port", "/dev/x", "send"}, "send needs at least one command", {}, "", {}},
      {{"send", "uu"}, "send needs --port DEVICE", {}, "", {}},
      {{"status"}, "status needs --port DEVICE", {}, "", {}},
      {{"--port", "/dev/x", "status", "uu"}, "status takes no arguments", {}, "", {}},
      {{"--port", "/dev/x", "ports"}, "ports takes no --port", {}, "", {}},
      {{"ports", "--transcript", "f"}, "ports takes no --transcript", {}, "", {}},
      {{"ports", "extra"}, "ports takes no arguments", {}, "", {}},
      {{"ports", "--direct"}, "ports takes no --direct", {}, "", {}},
      {{"socket"}, "socket needs --port DEVICE", {}, "", {}},
      {{"--port", "/dev/x", "socket", "vv"}, "socket takes no arguments", {}, "", {}},
      {{"--direct", "--port", "/dev/x", "socket"}, "socket takes no --direct", {}, "", {}},
      {{"--port=/dev/x", "socket", "--transcript=f"}, "socket takes no --transcript", {}, "", {}},
      {{"query"}, "unknown action 'query'", {}, "", {}},
      // What the option parser itself refuses, in its own words.
      {{"--port"}, "--port: 1 required DEVICE missing", {}, "", {}},
      {{"status", "--port="}, "--port: 1 required DEVICE missing", {}, "", {}},
      {{"--port", "", "status"}, "--port: needs a device", {}, "", {}},
      {{"--port", "--", "status"}, "--port: needs a device", {}, "", {}},
      {{"--port=/dev/x", "status", "--transcript"},
       "--transcript: 1 required FILE missing",
       {},
       "",
       {}},
      {{"--transcript", "--port=/dev/x", "status"}, "--transcript: needs a file", {}, "", {}},
      {{"--port=", "--help"}, "--port: needs a device", {}, "", {}},
      {{"--baud", "9600", "ports"}, "The following argument was not expected: --baud", {}, "", {}},
      {{"--port", "/dev/x", "send", "-u"},
       "The following argument was not expected: -u",
       {},
       "",
       {}},
      {{"--frob", "--help"}, "The following argument was not expected: --frob", {}, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const ParsedCtlArgs parsed = ParseCtlArgs(c.args);
    EXPECT_EQ(parsed.usage_error, c.error);
    // The options of a refused command line are not looked at.
    if (!c.error.empty()) continue;
    EXPECT_EQ(parsed.options.action, c.action);
    EXPECT_EQ(parsed.options.port, c.port);
    EXPECT_EQ(parsed.options.commands, c.commands);
    // --direct takes no value, so the parsed flag must be set exactly when the option appears
    // anywhere in the arguments.
    EXPECT_EQ(parsed.options.direct, std::ranges::count(c.args, "--direct") > 0);
    EXPECT_EQ(parsed.options.transcript, c.transcript);
  }
}

TEST(CtlFormatTest, UnitRepliesAsPrinted) {
  struct Case {
    ReplyCode code;
    std::string text;
    CtlReply::Kind kind;
    std::string words;
  };
  using Kind = CtlReply::Kind;
  // Printable bytes, the space among them, pass as they are. Bytes below 0x20, 0x7f and bytes
  // above it are written as \xNN. A backslash is doubled, so a literal "a\x1b" prints as a\\x1b
  // and stays apart from an escaped ESC.
  const Case cases[] = {
      {RC_DATA, "19", Kind::kAnswered, "DATA 19"},
      {RC_ACK, "", Kind::kAnswered, "ACK"},
      {RC_REFUSED, "", Kind::kAnswered, "REFUSED"},
      {RC_NO_RESPONSE, "", Kind::kNoResponse, "NO_RESPONSE"},
      {RC_DATA, "\x00\x13\xff"s, Kind::kAnswered, R"(DATA \x00\x13\xff)"},
      {RC_DATA, "a\\x1b", Kind::kAnswered, R"(DATA a\\x1b)"},
      {RC_DATA, "\x1b[2J~", Kind::kAnswered, R"(DATA \x1b[2J~)"},
      {RC_DATA, "1 2\x7f", Kind::kAnswered, R"(DATA 1 2\x7f)"},
  };
  for (const auto& c : cases) {
    const CtlReply reply = ReplyFromUnit(c.code, c.text);
    EXPECT_EQ(reply.kind, c.kind) << c.words;
    EXPECT_EQ(reply.words, c.words);
    // Only a DATA reply carries data, and it is the raw text; the words hold its escaped form.
    EXPECT_EQ(reply.data, c.code == RC_DATA ? c.text : "");
  }
  EXPECT_EQ(EscapeBytes("u\x07"), R"(u\x07)");
}

TEST(CtlFormatTest, PanelAnswersAreTakenOnlyInOurWords) {
  struct Case {
    std::string answer;
    CtlReply::Kind kind;
    std::string data;
  };
  using Kind = CtlReply::Kind;
  // An answer is accepted only when it is exactly one of the unit's words, or DATA with a
  // non-empty payload free of raw control or high bytes, or ERROR alone or with such a reason.
  // Lower case, a trailing space or extra letters all fail. A DATA payload is kept as sent, still
  // escaped.
  const Case cases[] = {
      {"ACK", Kind::kAnswered, ""},
      {"REFUSED", Kind::kAnswered, ""},
      {"DATA 19", Kind::kAnswered, "19"},
      {R"(DATA \x00\\)", Kind::kAnswered, R"(\x00\\)"},
      {"NO_RESPONSE", Kind::kNoResponse, ""},
      {"ERROR busy", Kind::kPanelRefused, ""},
      {"ERROR", Kind::kPanelRefused, ""},
      // Anything else is a panel that speaks another protocol, or none.
      {"", Kind::kPanelFailed, ""},
      {"DATA", Kind::kPanelFailed, ""},
      {"DATA ", Kind::kPanelFailed, ""},
      {"ack", Kind::kPanelFailed, ""},
      {"ACK ", Kind::kPanelFailed, ""},
      {"ERRORS", Kind::kPanelFailed, ""},
      {"DATA 1\r", Kind::kPanelFailed, ""},
      {"DATA \x1b[2J"s, Kind::kPanelFailed, ""},
      {"ERROR \xff"s, Kind::kPanelFailed, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(EscapeBytes(c.answer));
    const CtlReply reply = ReplyFromPanel(c.answer);
    EXPECT_EQ(reply.kind, c.kind);
    EXPECT_EQ(reply.data, c.data);
    if (c.kind == Kind::kPanelFailed) {
      // Said on standard error, so no byte of the answer reaches the terminal raw.
      // Built piece by piece: g++ 12 at -O3 takes `"'" + std::string` for an overlapping copy.
      std::string quoted = "'";
      quoted += EscapeBytes(c.answer);
      quoted += '\'';
      EXPECT_NE(reply.words.find(quoted), std::string::npos);
    } else {
      // An accepted answer is already in escaped form, so it is printed as it came.
      EXPECT_EQ(reply.words, c.answer);
    }
  }
}

TEST(CtlFormatTest, StatusLinesFollowThePanelsBitOrderAndLabels) {
  // Alarm, shutter open and lock set; bits above 5 carry nothing.
  const int status = 1 | 4 | 32 | 64;
  // 1|4|32|64 is 101, and the lines read bits 0 to 5 in order. Set bits 0, 2 and 5 give Alarm On,
  // Shutter Open and Lock On. Clear bits 1, 3 and 4 give Lamp Off, Shutter Home Pass and Lamp
  // Ready No.
  const std::vector<std::string> expected = {
      "Alarm: On", "Lamp: Off", "Shutter: Open", "Shutter Home: Pass", "Lamp Ready: No", "Lock: On",
  };
  EXPECT_EQ(StatusLines(status), expected);
  // Bit 3 reads the other way round: with 8 set, the fourth line says Fault.
  EXPECT_EQ(StatusLines(2 | 8 | 16)[3], "Shutter Home: Fault");
}

}  // namespace
}  // namespace orvane::test
