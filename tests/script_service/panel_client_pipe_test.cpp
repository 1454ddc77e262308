// orvane-ctl's end of the named pipe: it finds the panel by the port's name, knows the panel's
// process, asks in order, and says why when the pipe is full or the panel goes away.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "base/exit_code.h"
#include "base/unique_handle.h"
#include "script_service/control_pipe.h"
#include "script_service/control_socket_path.h"
#include "script_service/control_socket_server.h"
#include "script_service/panel_client.h"
#include "tools/ctl_run.h"

namespace orvane {
namespace {

// A panel's server on a thread of its own, answering each line "DATA" and the line, its loop
// handing back each signalled event as the shell's does.
class EchoPanel final : public DescriptorWatcher {
 public:
  explicit EchoPanel(const std::string& port) {
    thread_ = std::jthread([this, port](std::stop_token stop) {
      ControlSocketServer server(*this, [](const std::string&) {});
      std::string error;
      serving_ = server.Serve(port, error);
      started_ = true;
      while (!stop.stop_requested()) {
        bool worked = false;
        for (WatchedHandle handle : std::set<WatchedHandle>(watched_)) {
          if (WaitForSingleObject(handle, 0) != WAIT_OBJECT_0) continue;
          server.OnReady(handle);
          worked = true;
        }
        while (const std::optional<ScriptLine> line = server.NextLine()) {
          server.Answer(line->client, "DATA " + line->text);
          worked = true;
        }
        if (!worked) Sleep(1);
      }
    });
    while (!started_) Sleep(1);
  }
  bool Serving() const { return serving_; }

  void WatchDescriptor(WatchedHandle handle, DescriptorInterest interest) override {
    if (interest == DescriptorInterest::kNone) {
      watched_.erase(handle);
    } else {
      watched_.insert(handle);
    }
  }

 private:
  std::set<WatchedHandle> watched_;  // the server's thread's alone
  std::atomic<bool> started_ = false;
  std::atomic<bool> serving_ = false;
  std::jthread thread_;
};

// A port of each test's own, "A" COM210, "B" COM211, ...: only a port's name becomes a pipe's,
// and pipe names are machine-wide, so these tests hold the lock on the test pipes
// (tests/script_service/CMakeLists.txt) while they serve them.
std::string Port(const char* which) { return "COM" + std::to_string(210 + (which[0] - 'A')); }

// An instance of a pipe made by the test, waiting for its client: owned by `owner`, by default
// this user, and open to everyone.
UniqueHandle Instance(const std::string& port, DWORD max_instances, PSID owner = nullptr) {
  const OurUser user;
  SECURITY_DESCRIPTOR descriptor{};
  InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorOwner(&descriptor, owner != nullptr ? owner : user.Sid(), FALSE);
  SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE);
  SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
  return UniqueHandle(CreateNamedPipeW(ControlSocketPathOfPort(port).wstring().c_str(),
                                       PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE,
                                       max_instances, 512, 512, 0, &attributes));
}

TEST(PanelClientPipeTest, FindsThePanelByThePortsNameAndAsksInOrder) {
  const std::string port = Port("A");
  const EchoPanel panel(port);
  ASSERT_TRUE(panel.Serving());
  std::string failure;
  // The port as a user may write it.
  std::string lower = port;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string passed_over;
  const std::unique_ptr<PanelClient> client = PanelClient::Connect(lower, failure, passed_over);
  ASSERT_NE(client, nullptr) << failure << passed_over;
  EXPECT_EQ(client->Pid(), static_cast<long>(GetCurrentProcessId()));
  EXPECT_EQ(client->Address(), R"(\\.\pipe\orvane-)" + port);
  EXPECT_EQ(client->Ask("vv", failure), "DATA vv");
  EXPECT_EQ(client->Ask("uu", failure), "DATA uu");
}

TEST(PanelClientPipeTest, NoPipeIsNoPanel) {
  std::string failure;
  std::string passed_over;
  EXPECT_EQ(PanelClient::Connect(Port("B"), failure, passed_over), nullptr);
  EXPECT_EQ(failure, "");
  EXPECT_EQ(passed_over, "");
}

// A pipe that another user's program made in the panel's place: whoever serves it, its owner
// is not this user, whom only this user's programs can make it. It gets nothing; orvane-ctl
// names it and goes to the port itself, which is no port here.
TEST(PanelClientPipeTest, APipeTheUserDoesNotOwnIsPassedOverAndNamed) {
  const std::string port = Port("E");
  BYTE administrators[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof administrators;
  ASSERT_TRUE(CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size));
  const UniqueHandle first = Instance(port, 2, administrators);
  const UniqueHandle second = Instance(port, 2, administrators);
  ASSERT_TRUE(first.Valid() && second.Valid()) << GetLastError();
  const std::string named = R"(\\.\pipe\orvane-)" + port + " is not this user's: not used";
  std::string failure;
  std::string passed_over;
  EXPECT_EQ(PanelClient::Connect(port, failure, passed_over), nullptr);
  EXPECT_EQ(failure, "");
  EXPECT_EQ(passed_over, named);
  std::ostringstream out;
  std::ostringstream err;
  CtlOptions send;
  send.action = CtlAction::kSend;
  send.port = port;
  send.commands = {"vv"};
  EXPECT_EQ(RunCtl(send, out, err), kCtlPortFailed);
  EXPECT_TRUE(err.str().starts_with("orvane-ctl: " + named + "\n")) << err.str();
  EXPECT_EQ(out.str(), "");
}

// Every instance taken, as a panel that hangs leaves them: said, not waited on for ever.
TEST(PanelClientPipeTest, APipeWithNoInstanceFreeDoesNotAccept) {
  const std::string port = Port("C");
  const UniqueHandle only = Instance(port, 1);
  ASSERT_TRUE(only.Valid());
  const UniqueHandle taken(CreateFileW(ControlSocketPathOfPort(port).wstring().c_str(),
                                       GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                       nullptr));
  ASSERT_TRUE(taken.Valid());
  std::string failure;
  std::string passed_over;
  EXPECT_EQ(PanelClient::Connect(port, failure, passed_over), nullptr);
  EXPECT_EQ(failure, R"(the panel at \\.\pipe\orvane-)" + port + " does not accept");
}

TEST(PanelClientPipeTest, APanelThatGoesBeforeItAnswersIsSaidSo) {
  const std::string port = Port("D");
  UniqueHandle server = Instance(port, 1);
  ASSERT_TRUE(server.Valid());
  std::string failure;
  std::string passed_over;
  const std::unique_ptr<PanelClient> client = PanelClient::Connect(port, failure, passed_over);
  ASSERT_NE(client, nullptr) << failure << passed_over;
  server.Reset();
  EXPECT_EQ(client->Ask("vv", failure), std::nullopt);
  EXPECT_TRUE(failure.starts_with("the panel closed the connection")) << failure;
}

}  // namespace
}  // namespace orvane
