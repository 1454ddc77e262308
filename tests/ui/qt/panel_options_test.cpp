/*
 * Tests that ParsePanelArgs turns a panel command line into options or a usage error. Each test
 * builds an argument vector, parses it through Parse and checks the simulate, ports, transcript,
 * help and version fields, or the error text, which is empty on success.
 */
#include "app/panel_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

// Takes the vector by value so each test can pass a braced list of arguments directly.
ParsedPanelArgs Parse(std::vector<std::string> args) { return ParsePanelArgs(args); }

TEST(PanelOptionsTest, NoArgumentsScanOnly) {
  const ParsedPanelArgs parsed = Parse({});
  EXPECT_EQ(parsed.error, "");
  EXPECT_FALSE(parsed.options.simulate);
  EXPECT_TRUE(parsed.options.ports.empty());
}

TEST(PanelOptionsTest, PortsKeepTheirOrderInBothSpellings) {
  // Separate and "=" spellings mix freely, and a --simulate between them leaves the port order
  // intact.
  const ParsedPanelArgs parsed =
      Parse({"--port", "/dev/ttyUSB1", "--simulate", "--port=/dev/ttyS0", "--port", "/x"});
  EXPECT_EQ(parsed.error, "");
  EXPECT_TRUE(parsed.options.simulate);
  EXPECT_EQ(parsed.options.ports, (std::vector<std::string>{"/dev/ttyUSB1", "/dev/ttyS0", "/x"}));
}

TEST(PanelOptionsTest, TranscriptNamesAFile) {
  EXPECT_EQ(Parse({}).options.transcript, "");
  const ParsedPanelArgs parsed = Parse({"--simulate", "--transcript", "/tmp/line.log"});
  EXPECT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.transcript, "/tmp/line.log");
  // A repeated --transcript is not an error: "a" then "b" leaves "b", so the last one wins.
  EXPECT_EQ(Parse({"--transcript=a", "--transcript=b"}).options.transcript, "b");
}

TEST(PanelOptionsTest, HelpAndVersion) {
  EXPECT_TRUE(Parse({"-h"}).options.help);
  EXPECT_TRUE(Parse({"--help"}).options.help);
  EXPECT_TRUE(Parse({"--version"}).options.version);
}

TEST(PanelOptionsTest, UsageErrorsNameTheOption) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  for (const Case& c : {
           // A bare --port and an empty --port= report the missing DEVICE, while an empty separate
           // value, or --port= followed by another option, give "needs a device".
           Case{{"--port"}, "--port: 1 required DEVICE missing"},
           Case{{"--port="}, "--port: 1 required DEVICE missing"},
           Case{{"--port", ""}, "--port: needs a device"},
           Case{{"--port=", "--simulate"}, "--port: needs a device"},
           Case{{"--transcript"}, "--transcript: 1 required FILE missing"},
           Case{{"--transcript", "--simulate"}, "--transcript: needs a file"},
           Case{{"--simulate", "extra"}, "The following argument was not expected: extra"},
           Case{{"--port", "/dev/ttyS0", "/dev/ttyS1"},
                "The following argument was not expected: /dev/ttyS1"},
           Case{{"-platform", "offscreen"},
                "The following arguments were not expected: -platform offscreen"},
       }) {
    // Labels each failure with its argument list, since every case runs inside one test.
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(Parse(c.args).error, c.error);
  }
}

}  // namespace
}  // namespace orvane
