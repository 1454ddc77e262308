#include "app/panel_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

ParsedPanelArgs Parse(std::vector<std::string> args) { return ParsePanelArgs(args); }

TEST(PanelOptionsTest, NoArgumentsScanOnly) {
  const ParsedPanelArgs parsed = Parse({});
  EXPECT_EQ(parsed.error, "");
  EXPECT_FALSE(parsed.options.simulate);
  EXPECT_TRUE(parsed.options.ports.empty());
}

TEST(PanelOptionsTest, PortsKeepTheirOrderInBothSpellings) {
  const ParsedPanelArgs parsed =
      Parse({"--port", "/dev/ttyUSB1", "--simulate", "--port=/dev/ttyS0", "--port", "/x"});
  EXPECT_EQ(parsed.error, "");
  EXPECT_TRUE(parsed.options.simulate);
  EXPECT_EQ(parsed.options.ports, (std::vector<std::string>{"/dev/ttyUSB1", "/dev/ttyS0", "/x"}));
}

TEST(PanelOptionsTest, HelpAndVersion) {
  EXPECT_TRUE(Parse({"-h"}).options.help);
  EXPECT_TRUE(Parse({"--help"}).options.help);
  EXPECT_TRUE(Parse({"--version"}).options.version);
}

class PanelOptionsErrorTest : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(PanelOptionsErrorTest, IsRefused) { EXPECT_NE(Parse(GetParam()).error, ""); }

INSTANTIATE_TEST_SUITE_P(Unusable, PanelOptionsErrorTest,
                         testing::Values(std::vector<std::string>{"--port"},
                                         std::vector<std::string>{"--port="},
                                         std::vector<std::string>{"--simulate", "extra"},
                                         std::vector<std::string>{"-platform", "offscreen"}));

}  // namespace
}  // namespace orvane
