// A program ended by a signal it can catch leaves no control socket behind in its port's name.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "link/held_ports.h"
#include "script_service/control_socket_path.h"
#include "script_service/control_socket_server.h"
#include "tests/support/ending_signals.h"
#include "tests/support/temporary_folder.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;

// The child never runs a loop, so watch requests are ignored; Serve only has to make the socket.
struct NoWatcher final : DescriptorWatcher {
  void WatchDescriptor(int, DescriptorInterest) override {}
};

class ControlSocketEndedBySignalTest : public testing::TestWithParam<SignalCase> {
 protected:
  void SetUp() override { ASSERT_FALSE(root_.Path().empty()); }

  TemporaryFolder root_{"socket-signal", "/tmp"};
};

// The child serves and reports 'y' or 'n' over a pipe, then pauses until the parent signals it.
TEST_P(ControlSocketEndedBySignalTest, RemovesTheSocket) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setenv("XDG_RUNTIME_DIR", root_.Path().c_str(), 1);
    ReleaseHeldPortsOnSignals();
    NoWatcher watcher;
    ControlSocketServer server(watcher, [](const std::string&) {});
    std::string error;
    const char served = server.Serve("/dev/ttyS9", error) ? 'y' : 'n';
    [[maybe_unused]] const ssize_t told = ::write(ready[1], &served, 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char served = 'n';
  ASSERT_EQ(::read(ready[0], &served, 1), 1);
  ::close(ready[0]);
  const fs::path socket = root_.Path() / "orvane" / "ttyS9.sock";
  ASSERT_EQ(served, 'y');
  ASSERT_TRUE(fs::exists(socket));

  ASSERT_EQ(::kill(child, GetParam().signal), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The child must have died of that very signal, not exited, and still have removed the socket.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam().signal);
  EXPECT_FALSE(fs::exists(socket));
}

INSTANTIATE_TEST_SUITE_P(Signals, ControlSocketEndedBySignalTest, testing::ValuesIn(kEndingSignals),
                         SignalCaseName);

}  // namespace
}  // namespace orvane::test
