// orvane-ctl's end of the named pipe: it finds the panel by the port's name, knows the panel's
// process, asks in order, and says why when the pipe is full or the panel goes away.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "base/unique_handle.h"
#include "script_service/control_socket_path.h"
#include "script_service/control_socket_server.h"
#include "script_service/panel_client.h"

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

// The port's name is the process's own, so that test programs run side by side.
std::string Port(const char* which) {
  return std::string("CLIENTTEST") + which + std::to_string(GetCurrentProcessId());
}

// An instance of a pipe made by the test, waiting for its client.
UniqueHandle Instance(const std::string& port, DWORD max_instances) {
  return UniqueHandle(CreateNamedPipeW(ControlSocketPathOfPort(port).wstring().c_str(),
                                       PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE,
                                       max_instances, 512, 512, 0, nullptr));
}

TEST(PanelClientPipeTest, FindsThePanelByThePortsNameAndAsksInOrder) {
  const std::string port = Port("A");
  const EchoPanel panel(port);
  ASSERT_TRUE(panel.Serving());
  std::string failure;
  // The port as a user may write it.
  std::string lower = port;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::unique_ptr<PanelClient> client = PanelClient::Connect(lower, failure);
  ASSERT_NE(client, nullptr) << failure;
  EXPECT_EQ(client->Pid(), static_cast<long>(GetCurrentProcessId()));
  EXPECT_EQ(client->Address(), R"(\\.\pipe\orvane-)" + port);
  EXPECT_EQ(client->Ask("vv", failure), "DATA vv");
  EXPECT_EQ(client->Ask("uu", failure), "DATA uu");
}

TEST(PanelClientPipeTest, NoPipeIsNoPanel) {
  std::string failure;
  EXPECT_EQ(PanelClient::Connect(Port("B"), failure), nullptr);
  EXPECT_EQ(failure, "");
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
  EXPECT_EQ(PanelClient::Connect(port, failure), nullptr);
  EXPECT_EQ(failure, R"(the panel at \\.\pipe\orvane-)" + port + " does not accept");
}

TEST(PanelClientPipeTest, APanelThatGoesBeforeItAnswersIsSaidSo) {
  const std::string port = Port("D");
  UniqueHandle server = Instance(port, 1);
  ASSERT_TRUE(server.Valid());
  std::string failure;
  const std::unique_ptr<PanelClient> client = PanelClient::Connect(port, failure);
  ASSERT_NE(client, nullptr) << failure;
  server.Reset();
  EXPECT_EQ(client->Ask("vv", failure), std::nullopt);
  EXPECT_TRUE(failure.starts_with("the panel closed the connection")) << failure;
}

}  // namespace
}  // namespace orvane
