#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "orvane_version.h"
#include "tests/support/child_process.h"

namespace orvane::test {
namespace {

struct RunCase {
  std::string name;
  std::vector<std::string> argv;
  int exit_code;
  std::string out;
  std::string err;
};

// Test names show the case, not its arguments.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

std::string Refusal(const std::string& program, const std::string& message) {
  return program + ": " + message + "\nTry '" + program + " --help'.\n";
}

// The panel run in an environment without a display: `settings` are env(1)'s arguments.
#ifdef ORVANE_PANEL_PATH
std::vector<std::string> PanelIn(const std::vector<std::string>& settings) {
  std::vector<std::string> argv{"/usr/bin/env"};
  argv.insert(argv.end(), settings.begin(), settings.end());
  argv.push_back(ORVANE_PANEL_PATH);
  return argv;
}

std::string NoDisplay(const std::string& why) {
  return "OrvaneGUIV2: no display was found (" + why +
         "); run it in a desktop session, or on a virtual one (xvfb-run OrvaneGUIV2)\n";
}
#endif

std::string Version(const std::string& program) {
  return program + " " + std::string(kOrvaneVersion) + "\n";
}

// Each program refuses a command line in one form, with one status, and takes a value joined to
// its option by an equals sign (orvane-ctl's is shown talking to a unit in its own test). A
// joined value is shown accepted by a command line that ends in --version, which is only
// answered when everything before it was read.
const std::vector<RunCase> kRunCases = {
    {"CtlRefusesInTheCommonForm",
     {ORVANE_CTL_PATH, "--port"},
     64,
     "",
     Refusal("orvane-ctl", "--port: 1 required DEVICE missing")},
    {"CtlRefusesItsOwnMistakesInTheCommonForm",
     {ORVANE_CTL_PATH, "status"},
     64,
     "",
     Refusal("orvane-ctl", "status needs --port DEVICE")},
    {"UnitsimRefusesInTheCommonForm",
     {ORVANE_UNITSIM_PATH, "--delay", "soon"},
     64,
     "",
     Refusal("orvane-unitsim", "Could not convert: --delay = soon")},
    {"UnitsimTakesAJoinedValue",
     {ORVANE_UNITSIM_PATH, "--warmup=10", "--version"},
     0,
     Version("orvane-unitsim"),
     ""},
#ifdef ORVANE_PANEL_PATH
    {"PanelRefusesInTheCommonForm",
     {ORVANE_PANEL_PATH, "--port"},
     64,
     "",
     Refusal("OrvaneGUIV2", "--port: 1 required DEVICE missing")},
    {"PanelTakesAJoinedValue",
     {ORVANE_PANEL_PATH, "--port=/dev/ttyS0", "--version"},
     0,
     Version("OrvaneGUIV2"),
     ""},
    // The toolkit would abort (status 134) with advice to reinstall.
    {"PanelWithoutADisplaySaysSo",
     PanelIn({"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM"}), 69, "",
     NoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set")},
    {"PanelAskedForXWithoutDisplaySaysSo",
     PanelIn({"-u", "DISPLAY", "WAYLAND_DISPLAY=wayland-0", "QT_QPA_PLATFORM=xcb"}), 69, "",
     NoDisplay("QT_QPA_PLATFORM is xcb and DISPLAY is not set")},
    // No X server listens on a display number this high.
    {"PanelWithAnXServerThatIsGoneSaysSo",
     PanelIn({"-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", "DISPLAY=:4093"}), 69, "",
     NoDisplay("the X server at DISPLAY=:4093 does not answer")},
#endif
};

class CommandLineTest : public testing::TestWithParam<RunCase> {};

TEST_P(CommandLineTest, ExitsAndPrintsAsDocumented) {
  const RunCase& c = GetParam();
  const ChildProcess::Outcome outcome = ChildProcess(c.argv).Finish();
  EXPECT_EQ(outcome.exit_code, c.exit_code);
  EXPECT_EQ(outcome.out, c.out);
  EXPECT_EQ(outcome.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLineTest, testing::ValuesIn(kRunCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace orvane::test
