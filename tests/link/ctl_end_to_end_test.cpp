/*
 * Runs the built ctl program as a child process, usually against a simulated unit whose device
 * path stands in for "{port}" in its arguments, and checks its exit status, its standard output
 * exactly and its standard error against a fragment. A table of cases drives one parameterised
 * test. Two plain tests cover the "ports" listing and the "--help" text, which need no unit.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "link/serial_device_posix.h"
#include "tests/link/unitsim_child.h"
#include "tests/support/child_process.h"

namespace orvane::test {
namespace {

// Marks where an argument takes the simulated unit's path, whether alone or inside
// "--port={port}".
constexpr char kPortPlaceholder[] = "{port}";

// Builds argv with the program first, replacing the first "{port}" in each argument; with no unit
// the port is empty, so cases without one give their paths literally.
ChildProcess::Outcome RunCtl(const std::vector<std::string>& args, const std::string& port) {
  std::vector<std::string> argv = {ORVANE_CTL_PATH};
  // Taken by value because the placeholder is replaced in this copy before it is pushed.
  for (std::string arg : args) {
    if (const auto at = arg.find(kPortPlaceholder); at != std::string::npos) {
      arg.replace(at, std::string_view(kPortPlaceholder).size(), port);
    }
    argv.push_back(arg);
  }
  return ChildProcess(argv).Finish();
}

struct CtlCase {
  std::string name;
  std::optional<std::vector<std::string>> sim_flags;  // no simulated unit when empty
  // Only meaningful with sim_flags set, since the test opens the unit's own path to hold it.
  bool port_held_elsewhere;
  std::vector<std::string> args;
  int exit_code;
  std::string out;
  std::string err_part;  // a part of standard error; empty: standard error stays empty
};

// Test names show the case, not its bytes.
void PrintTo(const CtlCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
const CtlCase kCtlCases[] = {
    {"SendPrintsEachReply", std::vector<std::string>{}, false,
     {"--port", kPortPlaceholder, "send", "tt", "uu", "zz", "xx"}, 0,
     "tt ACK\nuu DATA 0\nzz ACK\nxx REFUSED\n", ""},
    {"PortJoinedByEqualsSign", std::vector<std::string>{}, false,
     {"send", "--port={port}", "vv"}, 0, "vv DATA 23\n", ""},
    {"StatusDecodesTheBitsWithThePanelsLabels", std::vector<std::string>{"--answer", "uu", "37"},
     false, {"--port", kPortPlaceholder, "status"}, 0,
     "Alarm: On\nLamp: Off\nShutter: Open\nShutter Home: Pass\nLamp Ready: No\nLock: On\n", ""},
    {"StatusThatIsNoNumberIsPrintedAndFails",
     std::vector<std::string>{"--answer", "uu", "12345"}, false,
     {"--port", kPortPlaceholder, "status"}, 1, "uu DATA 12345\n", "not a number"},
    {"SilentUnitStopsAtTheFirstCommand", std::vector<std::string>{"--silent"}, false,
     {"--port", kPortPlaceholder, "send", "uu", "bb"}, 3, "uu NO_RESPONSE\n", ""},
    {"ControlBytesArePrintedEscaped", std::vector<std::string>{"--noise"}, false,
     {"--port", kPortPlaceholder, "send", "bb"}, 0, "bb DATA \\x00\\x13\\xff\n", ""},
    {"PortHeldByAnotherProgram", std::vector<std::string>{}, true,
     {"--port", kPortPlaceholder, "send", "uu"}, 2, "", " is held by "},
    {"MissingPort", std::nullopt, false, {"--port", "/dev/ttyORVANE-none", "status"}, 2, "",
     "/dev/ttyORVANE-none: no such device"},
    {"NotASerialDevice", std::nullopt, false, {"--port", "/dev/null", "send", "uu"}, 2, "",
     "/dev/null is not a serial device"},
    {"DirectoryIsNotASerialDevice", std::nullopt, false, {"--port", "/dev", "send", "uu"}, 2, "",
     "/dev is not a serial device"},
    {"UsageError", std::nullopt, false, {"send", "uu"}, 64, "", "send needs --port DEVICE"},
};
// clang-format on

class CtlEndToEndTest : public ::testing::TestWithParam<CtlCase> {};

TEST_P(CtlEndToEndTest, PrintsAndExitsAsDocumented) {
  const CtlCase& c = GetParam();
  std::optional<UnitSim> sim;
  if (c.sim_flags) {
    sim.emplace(*c.sim_flags);
    // A unit that failed to start shows as an empty path; stopping here keeps ctl from being run
    // against "".
    ASSERT_FALSE(sim->Path().empty()) << "orvane-unitsim did not start";
  }
  // Declared outside the branch so the port stays held while ctl runs and is let go only when the
  // test ends.
  PosixSerialDevice holder;
  if (c.port_held_elsewhere) {
    ASSERT_EQ(holder.Open(sim->Path()), OpenError::kNone);
  }

  const ChildProcess::Outcome outcome = RunCtl(c.args, sim ? sim->Path() : "");

  // Standard error goes with the message so an unexpected status shows its reason.
  EXPECT_EQ(outcome.exit_code, c.exit_code) << outcome.err;
  EXPECT_EQ(outcome.out, c.out);
  // An empty err_part demands exactly empty standard error, not merely a missing fragment.
  if (c.err_part.empty()) {
    EXPECT_EQ(outcome.err, "");
  } else {
    EXPECT_NE(outcome.err.find(c.err_part), std::string::npos) << outcome.err;
  }
}

// Each case is named by its own name field.
INSTANTIATE_TEST_SUITE_P(Cases, CtlEndToEndTest, ::testing::ValuesIn(kCtlCases),
                         [](const auto& info) { return info.param.name; });

// Passes on an empty listing as well; what it holds to is the shape of each line.
TEST(CtlEndToEndTest, PortsListsPathTabDescription) {
  const ChildProcess::Outcome outcome = RunCtl({"ports"}, "");
  EXPECT_EQ(outcome.exit_code, 0);
  std::size_t start = 0;
  // Walks the output one newline-terminated line at a time; start ends past the last newline.
  for (std::size_t end; (end = outcome.out.find('\n', start)) != std::string::npos;
       start = end + 1) {
    const std::string line = outcome.out.substr(start, end - start);
    EXPECT_TRUE(line.starts_with("/dev/")) << line;
    EXPECT_NE(line.find('\t'), std::string::npos) << line;
  }
  // Fails when text follows the last newline, so every line, the last included, ends with one.
  EXPECT_EQ(start, outcome.out.size());
}

TEST(CtlEndToEndTest, HelpExplainsEveryExitStatus) {
  const ChildProcess::Outcome outcome = RunCtl({"--help"}, "");
  EXPECT_EQ(outcome.exit_code, 0);
  // Two leading spaces and a trailing space keep "  4 " from matching inside "  64 ".
  for (const char* status : {"  0 ", "  1 ", "  2 ", "  3 ", "  4 ", "  64 "}) {
    EXPECT_NE(outcome.out.find(status), std::string::npos) << status;
  }
}

}  // namespace
}  // namespace orvane::test
