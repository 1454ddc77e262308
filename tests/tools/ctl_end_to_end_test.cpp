#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "link/serial_device_posix.h"
#include "tests/link/unitsim_child.h"
#include "tests/support/child_process.h"
#include "tests/support/temporary_folder.h"

namespace orvane::test {
namespace {

constexpr char kPortPlaceholder[] = "{port}";

ChildProcess::Outcome RunCtl(const std::vector<std::string>& args, const std::string& port) {
  std::vector<std::string> argv = {ORVANE_CTL_PATH};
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
    // Every reply comes 700 ms after its command: each first attempt times out, and the reply
    // owed to the repeat is dropped before the next command goes out.
    {"ALaggingUnitGivesEachCommandItsOwnAnswer", std::vector<std::string>{"--delay", "700"},
     false, {"--port", kPortPlaceholder, "send", "hh", "hh", "uu"}, 0,
     "hh DATA 1234\nhh DATA 1234\nuu DATA 0\n", ""},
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
    ASSERT_FALSE(sim->Path().empty()) << "orvane-unitsim did not start";
  }
  PosixSerialDevice holder;
  if (c.port_held_elsewhere) {
    ASSERT_EQ(holder.Open(sim->Path()), OpenError::kNone);
  }

  const ChildProcess::Outcome outcome = RunCtl(c.args, sim ? sim->Path() : "");

  EXPECT_EQ(outcome.exit_code, c.exit_code) << outcome.err;
  EXPECT_EQ(outcome.out, c.out);
  if (c.err_part.empty()) {
    EXPECT_EQ(outcome.err, "");
  } else {
    EXPECT_NE(outcome.err.find(c.err_part), std::string::npos) << outcome.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CtlEndToEndTest, ::testing::ValuesIn(kCtlCases),
                         [](const auto& info) { return info.param.name; });

TEST(CtlEndToEndTest, PortsListsPathTabDescription) {
  const ChildProcess::Outcome outcome = RunCtl({"ports"}, "");
  EXPECT_EQ(outcome.exit_code, 0);
  std::size_t start = 0;
  for (std::size_t end; (end = outcome.out.find('\n', start)) != std::string::npos;
       start = end + 1) {
    const std::string line = outcome.out.substr(start, end - start);
    EXPECT_TRUE(line.starts_with("/dev/")) << line;
    EXPECT_NE(line.find('\t'), std::string::npos) << line;
  }
  EXPECT_EQ(start, outcome.out.size());
}

TEST(CtlEndToEndTest, HelpExplainsEveryExitStatus) {
  const ChildProcess::Outcome outcome = RunCtl({"--help"}, "");
  EXPECT_EQ(outcome.exit_code, 0);
  for (const char* status : {"  0 ", "  1 ", "  2 ", "  3 ", "  4 ", "  64 "}) {
    EXPECT_NE(outcome.out.find(status), std::string::npos) << status;
  }
}

// A folder of its own for each test, removed with it.
class CtlTranscriptTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.Path().empty()); }

  // The file's lines with the time stamp that begins each taken off; a line without one is
  // kept whole, so that it fails the comparison. A wait's length, uneven in real time, reads N.
  static std::vector<std::string> LinesAfterTheTime(const std::filesystem::path& path) {
    static const std::regex kStamped(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z\t(.*))");
    static const std::regex kWaited(R"(\twaited=\d+\t)");
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      std::smatch match;
      const std::string fields = std::regex_match(line, match, kStamped) ? match[1].str() : line;
      lines.push_back(std::regex_replace(fields, kWaited, "\twaited=N\t"));
    }
    return lines;
  }

  TemporaryFolder dir_{"ctl-transcript"};
};

TEST_F(CtlTranscriptTest, EachAttemptIsAppendedAsALine) {
  struct Case {
    std::vector<std::string> sim_flags;
    std::vector<std::string> commands;
    int exit_code;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {{},
       {"vv", "zz", "xx"},
       0,
       {"client=operator\tattempt=1\tcommand=vv\tresult=DATA\treceived=23\\r",
        "client=operator\tattempt=1\tcommand=zz\tresult=ACK\treceived=\\r",
        "client=operator\tattempt=1\tcommand=xx\tresult=REFUSED\treceived=e\\r"}},
      {{"--silent"},
       {"uu", "bb"},
       3,
       {"client=operator\tattempt=1\tcommand=uu\tresult=NO_RESPONSE\treceived=",
        "client=operator\tattempt=2\tcommand=uu\tresult=NO_RESPONSE\treceived=",
        "client=operator\tattempt=3\tcommand=uu\tresult=NO_RESPONSE\treceived=",
        "client=operator\tattempt=4\tcommand=uu\tresult=NO_RESPONSE\treceived=",
        "client=operator\tattempt=5\tcommand=uu\tresult=NO_RESPONSE\treceived=",
        // Before it lets go of the port, for replies the unit may still owe.
        "client=operator\twaited=N\tcommand=\tresult=DROPPED\treceived="}},
      // Every reply 700 ms late: the reply owed to each repeat is dropped while the next
      // command waits, and the last one's before the port is let go.
      {{"--delay", "700"},
       {"hh", "vv"},
       0,
       {"client=operator\tattempt=1\tcommand=hh\tresult=NO_RESPONSE\treceived=",
        "client=operator\tattempt=2\tcommand=hh\tresult=DATA\treceived=1234\\r",
        "client=operator\twaited=N\tcommand=vv\tresult=DROPPED\treceived=1234\\r",
        "client=operator\tattempt=1\tcommand=vv\tresult=NO_RESPONSE\treceived=",
        "client=operator\tattempt=2\tcommand=vv\tresult=DATA\treceived=23\\r",
        "client=operator\twaited=N\tcommand=\tresult=DROPPED\treceived=23\\r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.sim_flags));
    UnitSim sim(c.sim_flags);
    ASSERT_FALSE(sim.Path().empty()) << "orvane-unitsim did not start";
    const std::filesystem::path path = dir_.Path() / "line.log";
    std::filesystem::remove(path);
    std::vector<std::string> args = {"--transcript", path.string(), "--port", kPortPlaceholder,
                                     "send"};
    args.insert(args.end(), c.commands.begin(), c.commands.end());

    const ChildProcess::Outcome outcome = RunCtl(args, sim.Path());

    EXPECT_EQ(outcome.exit_code, c.exit_code) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(LinesAfterTheTime(path), c.lines);
  }
}

// A shell hands the program its own open files by name: /dev/stderr, and the /dev/fd/N of a
// process substitution. Each is a link of root's leading to a link of ours under /proc that
// names an open file, a pipe as often as not, rather than a path.
TEST_F(CtlTranscriptTest, TheShellsOpenFilesAreWrittenThrough) {
  UnitSim sim({});
  ASSERT_FALSE(sim.Path().empty()) << "orvane-unitsim did not start";
  const std::filesystem::path path = dir_.Path() / "line.log";
  // Run by bash with orvane-ctl as $0, the port as $1 and the file as $2. bash waits for a
  // substitution's process when asked for its $!.
  const char* const scripts[] = {
      R"("$0" --transcript /dev/stderr --port "$1" send vv 2>"$2")",
      R"("$0" --transcript /dev/stderr --port "$1" send vv 2> >(cat >"$2"); wait $!)",
      R"("$0" --transcript >(cat >"$2") --port "$1" send vv; wait $!)",
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    std::filesystem::remove(path);
    const ChildProcess::Outcome outcome =
        ChildProcess({"/bin/bash", "-c", script, ORVANE_CTL_PATH, sim.Path(), path}).Finish();
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "vv DATA 23\n");
    EXPECT_EQ(LinesAfterTheTime(path),
              std::vector<std::string>{
                  "client=operator\tattempt=1\tcommand=vv\tresult=DATA\treceived=23\\r"});
  }
}

TEST_F(CtlTranscriptTest, FileThatCannotBeWrittenIsReportedOnceAndTheCommandsGoOn) {
  UnitSim sim({});
  ASSERT_FALSE(sim.Path().empty()) << "orvane-unitsim did not start";
  const ChildProcess::Outcome outcome = RunCtl(
      {"--transcript", "/dev/full", "--port", kPortPlaceholder, "send", "vv", "hh"}, sim.Path());
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.out, "vv DATA 23\nhh DATA 1234\n");
  EXPECT_EQ(outcome.err,
            "orvane-ctl: transcript /dev/full cannot be written (No space left on device); going "
            "on without it\n");
}

TEST_F(CtlTranscriptTest, NoFileWithoutTheOption) {
  UnitSim sim({});
  ASSERT_FALSE(sim.Path().empty()) << "orvane-unitsim did not start";
  // The program starts in the empty folder, where a file named by default would appear.
  const std::filesystem::path start = std::filesystem::current_path();
  std::filesystem::current_path(dir_.Path());
  const ChildProcess::Outcome outcome =
      RunCtl({"--port", kPortPlaceholder, "send", "vv"}, sim.Path());
  std::filesystem::current_path(start);
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_TRUE(std::filesystem::is_empty(dir_.Path()));
}

}  // namespace
}  // namespace orvane::test
