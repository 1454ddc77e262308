// orvane-ctl and a script beside a running panel: the panel as the program runs it with
// --simulate, offscreen and connected, in a process of its own; orvane-ctl and the example
// script reach the unit through its control socket. This program itself never starts the
// toolkit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "script_service/control_socket_path.h"
#include "tests/support/child_process.h"
#include "tests/support/temporary_folder.h"
#include "tests/ui/qt/connected_panel_child.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;

bool Eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::string FileText(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

const fs::path kExampleScript = fs::path(ORVANE_SOURCE_DIR) / "examples" / "shutter_pulse.py";

// Whether README.md lists `script` as a whole Python block, among its others.
bool ReadmeLists(const std::string& script) {
  const std::string all = FileText(fs::path(ORVANE_SOURCE_DIR) / "README.md");
  return all.find("```python\n" + script + "```\n") != std::string::npos;
}

class CtlThroughRunningPanelTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    runtime_ = std::make_unique<TemporaryFolder>("panel-test", "/tmp");
    if (runtime_->Path().empty()) return;
    // The panel and every program started here share a runtime directory of the test's own.
    ::setenv("XDG_RUNTIME_DIR", runtime_->Path().c_str(), 1);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return;
    panel_ = ::fork();
    if (panel_ == 0) {
      PanelOptions options;
      options.simulate = true;
      const int report_write = report[1];
      RunConnectedPanel(options, [report_write](PanelSession& session) {
        // Before the test hears of the unit, so its lamp warms quickly from the first command.
        session.Simulated()->Control("warmup 200");
        const std::string line = session.Simulated()->DevicePath() + '\n';
        if (::write(report_write, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
          ::_exit(3);
        }
      });
    }
    ::close(report[1]);
    pollfd ready{report[0], POLLIN, 0};
    char buffer[256] = {};
    if (::poll(&ready, 1, 2 * kConnectWaitMs) == 1 &&
        ::read(report[0], buffer, sizeof buffer - 1) > 0) {
      port_ = std::string(buffer).substr(0, std::string(buffer).find('\n'));
    }
    ::close(report[0]);
  }

  static void TearDownTestSuite() {
    if (panel_ > 0) {
      ::kill(panel_, SIGTERM);
      ::waitpid(panel_, nullptr, 0);
    }
    runtime_.reset();
  }

  void SetUp() override {
    ASSERT_FALSE(port_.empty()) << "the panel did not connect";
    ASSERT_TRUE(Eventually([] { return fs::exists(ControlSocketPath(port_)); }))
        << "the panel serves no socket";
  }

  static ChildProcess::Outcome RunCtl(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {ORVANE_CTL_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return ChildProcess(argv).Finish();
  }

  static std::string Note() {
    return "orvane-ctl: through the panel that holds " + port_ + " (pid " + std::to_string(panel_) +
           ")\n";
  }

  static inline pid_t panel_ = -1;
  static inline std::string port_;
  static inline std::unique_ptr<TemporaryFolder> runtime_;
};

TEST_F(CtlThroughRunningPanelTest, SendAndStatusAnswerAsDirectWithANote) {
  struct Case {
    std::vector<std::string> args;
    std::string out;  // empty: the six status lines
  };
  const Case cases[] = {
      {{"--port", port_, "send", "vv", "hh"}, "vv DATA 23\nhh DATA 1234\n"},
      {{"--port", port_, "status"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const ChildProcess::Outcome outcome = RunCtl(c.args);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_EQ(outcome.err, Note());
    if (!c.out.empty()) {
      EXPECT_EQ(outcome.out, c.out);
    } else {
      EXPECT_TRUE(outcome.out.starts_with("Alarm: ")) << outcome.out;
      EXPECT_NE(outcome.out.find("\nLock: "), std::string::npos) << outcome.out;
    }
  }
}

TEST_F(CtlThroughRunningPanelTest, SessionCommandIsAnErrorWithStatusFour) {
  const ChildProcess::Outcome outcome = RunCtl({"--port", port_, "send", "tt", "vv"});
  EXPECT_EQ(outcome.exit_code, 4) << outcome.err;
  EXPECT_EQ(outcome.out, "tt ERROR the panel owns the session\n");
  EXPECT_EQ(outcome.err, Note());
}

TEST_F(CtlThroughRunningPanelTest, DirectIsRefusedAsHeldByThePanel) {
  const ChildProcess::Outcome outcome = RunCtl({"--direct", "--port", port_, "send", "vv"});
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_NE(outcome.err.find(port_ + " is held by "), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("(pid " + std::to_string(panel_) + ")"), std::string::npos)
      << outcome.err;
}

TEST_F(CtlThroughRunningPanelTest, ExampleScriptOpensAndClosesTheShutter) {
  // The file installed beside the README is the script the README shows, byte for byte.
  const std::string script = FileText(kExampleScript);
  ASSERT_FALSE(script.empty()) << kExampleScript << " is missing";
  EXPECT_TRUE(ReadmeLists(script)) << "README.md does not list " << kExampleScript << " as it is";
  // The shutter opens only on a ready lamp.
  ASSERT_EQ(RunCtl({"--port", port_, "send", "bb"}).out, "bb ACK\n");
  ASSERT_TRUE(Eventually([] {
    return RunCtl({"--port", port_, "status"}).out.find("Lamp Ready: Yes") != std::string::npos;
  }));

  const ChildProcess::Outcome outcome =
      ChildProcess({"/usr/bin/python3", kExampleScript.string(), ControlSocketPath(port_).string()})
          .Finish();

  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "mm ACK\nzz ACK\n");
}

}  // namespace
}  // namespace orvane::test
