// The named pipe's state machine on its own, with the loop's part played by the test: every
// event the server watches and the system has signalled is handed back to it, as the shell
// does. A server that watched an event whose operation had ended (at once, or failing at once)
// would be handed it for ever; here that shows as a loop that never goes quiet.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/unique_handle.h"
#include "script_service/control_socket_server.h"

namespace orvane {
namespace {

class SignalledEvents final : public DescriptorWatcher {
 public:
  void WatchDescriptor(WatchedHandle handle, DescriptorInterest interest) override {
    if (interest == DescriptorInterest::kNone) {
      watched_.erase(handle);
    } else {
      watched_.insert(handle);
    }
  }

  // Hands the server each watched event that is signalled, until none is; false when that
  // does not happen within `limit` hand-overs.
  bool Quiesce(ControlSocketServer& server, int limit = 10'000) {
    for (int turn = 0; turn < limit; ++turn) {
      const std::optional<WatchedHandle> ready = FirstSignalled();
      if (!ready) return true;
      server.OnReady(*ready);
    }
    return false;
  }

 private:
  std::optional<WatchedHandle> FirstSignalled() const {
    for (WatchedHandle handle : watched_) {
      if (WaitForSingleObject(handle, 0) == WAIT_OBJECT_0) return handle;
    }
    return std::nullopt;
  }

  std::set<WatchedHandle> watched_;
};

// A script's end of the pipe, blocking: a write longer than the pipe takes without a reader is
// made from a thread of its own, since the server's work is done by the test's.
class RawClient {
 public:
  explicit RawClient(const std::wstring& name)
      : pipe_(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                          nullptr)) {}
  bool Connected() const { return pipe_.Valid(); }
  bool Write(std::string_view bytes) {
    DWORD written = 0;
    return WriteFile(pipe_.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) &&
           written == bytes.size();
  }
  // What has arrived; nothing once the server has closed the pipe and it is all read.
  std::optional<std::string> Arrived() {
    DWORD available = 0;
    if (!PeekNamedPipe(pipe_.Get(), nullptr, 0, nullptr, &available, nullptr)) {
      return std::nullopt;
    }
    std::string bytes(available, '\0');
    DWORD got = 0;
    if (available > 0 && !ReadFile(pipe_.Get(), bytes.data(), available, &got, nullptr)) {
      return std::nullopt;
    }
    bytes.resize(got);
    return bytes;
  }
  void Vanish() { pipe_.Reset(); }
  // Why the pipe has nothing more to give: ERROR_PIPE_NOT_CONNECTED once the server has
  // disconnected the instance, ERROR_BROKEN_PIPE once it has closed it and all is read; 0 while
  // it is connected.
  DWORD End() {
    DWORD available = 0;
    if (PeekNamedPipe(pipe_.Get(), nullptr, 0, nullptr, &available, nullptr)) return 0;
    return GetLastError();
  }

 private:
  UniqueHandle pipe_;
};

class ControlPipeServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server.Serve(port, error)) << error;
  }

  // Runs the loop until `done`, letting the system finish what it does beside the test.
  template <typename Done>
  bool RunUntil(Done&& done) {
    for (int round = 0; round < 2'000; ++round) {
      if (!events.Quiesce(server)) return false;
      if (done()) return true;
      Sleep(1);
    }
    return false;
  }

  // Only a port's name becomes a pipe's, and pipe names are machine-wide: these tests hold
  // the lock on the test pipes (tests/script_service/CMakeLists.txt) while they serve it.
  const std::string port = "COM201";
  // Serves `clients` of their own and returns them, accepted.
  std::vector<std::unique_ptr<RawClient>> FillWith(int clients) {
    std::vector<std::unique_ptr<RawClient>> served;
    for (int i = 0; i < clients; ++i) {
      served.push_back(std::make_unique<RawClient>(server.Path().wstring()));
      EXPECT_TRUE(served.back()->Connected()) << i;
    }
    EXPECT_TRUE(RunUntil([&] { return server.ClientCount() == clients; }));
    return served;
  }

  // Lets `client` read what the server sent it, up to `expected` bytes.
  std::string Hear(RawClient& client, std::size_t expected) {
    std::string heard;
    RunUntil([&] {
      heard += client.Arrived().value_or("");
      return heard.size() >= expected;
    });
    return heard;
  }

  SignalledEvents events;
  std::vector<std::string> console;
  ControlSocketServer server{events, [this](const std::string& line) { console.push_back(line); }};
};

TEST_F(ControlPipeServerTest, AnswersEachLineInTurnAndGoesQuiet) {
  RawClient client(server.Path().wstring());
  ASSERT_TRUE(client.Connected());
  ASSERT_TRUE(client.Write("vv\r\nuu\n"));
  std::vector<std::string> taken;
  ASSERT_TRUE(RunUntil([&] {
    while (const std::optional<ScriptLine> line = server.NextLine()) {
      taken.push_back(line->text);
      server.Answer(line->client, "DATA " + line->text);
    }
    return taken.size() == 2;
  }));
  EXPECT_EQ(taken, (std::vector<std::string>{"vv", "uu"}));
  std::string answers;
  ASSERT_TRUE(RunUntil([&] {
    answers += client.Arrived().value_or("");
    return answers.size() >= 16;
  }));
  EXPECT_EQ(answers, "DATA vv\nDATA uu\n");
  EXPECT_TRUE(events.Quiesce(server));
}

struct VanishCase {
  const char* name;
  std::string sent;
  // The line the server takes before it finds the client gone, if any.
  std::optional<std::string> taken;
};

void PrintTo(const VanishCase& vanish, std::ostream* out) { *out << vanish.name; }

class ControlPipeVanishTest : public ControlPipeServerTest,
                              public ::testing::WithParamInterface<VanishCase> {};

// The client is gone before the server first looks at it: its first read ends at once with
// what was sent, the next one fails at once, and so does the answer's write.
TEST_P(ControlPipeVanishTest, ClientGoneBeforeItsAnswerIsLetGoWithoutSpinning) {
  {
    RawClient client(server.Path().wstring());
    ASSERT_TRUE(client.Connected());
    ASSERT_TRUE(client.Write(GetParam().sent));
  }
  std::optional<std::string> taken;
  ASSERT_TRUE(RunUntil([&] {
    if (std::optional<ScriptLine> line = server.NextLine()) {
      taken = line->text;
      server.Answer(line->client, "ACK");
    }
    return server.ClientCount() == 0;
  }));
  EXPECT_EQ(taken, GetParam().taken);
  EXPECT_TRUE(events.Quiesce(server));
  // The next client is served as the first would have been.
  RawClient next(server.Path().wstring());
  ASSERT_TRUE(next.Connected());
  ASSERT_TRUE(next.Write("vv\n"));
  ASSERT_TRUE(RunUntil([&] { return server.NextLine().has_value(); }));
}

INSTANTIATE_TEST_SUITE_P(Requests, ControlPipeVanishTest,
                         ::testing::Values(VanishCase{"NothingSent", "", std::nullopt},
                                           VanishCase{"HalfALine", "u", "u"},
                                           VanishCase{"AWholeLine", "uu\n", "uu"},
                                           VanishCase{"ALineAndTheNextsStart", "uu\nvv", "uu"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Answered at once, as the panel answers a bad line: the answers pile up in the pipe and then
// in the server until it lets the client go.
TEST_F(ControlPipeServerTest, ClientThatNeverReadsIsLetGo) {
  RawClient client(server.Path().wstring());
  ASSERT_TRUE(client.Connected());
  std::string lines;
  for (int i = 0; i < 150; ++i) lines += "\x01\n";
  // Until the server lets the pipe go.
  std::jthread writer([&client, &lines] {
    while (client.Write(lines)) {
    }
  });
  const std::string answer(200, 'e');
  ASSERT_TRUE(RunUntil([&] {
    while (const std::optional<ScriptLine> line = server.NextLine()) {
      server.Answer(line->client, answer);
    }
    return server.ClientCount() == 0;
  }));
  EXPECT_TRUE(events.Quiesce(server));
}

// A client whose one request waits for its answer has its next lines held back, and the server
// stops reading once its buffer is full, waiting quietly; the lines all come, in order, as the
// answers go.
TEST_F(ControlPipeServerTest, AFloodWaitsForItsTurnQuietly) {
  RawClient client(server.Path().wstring());
  ASSERT_TRUE(client.Connected());
  std::string flood;
  for (int i = 0; i < 300; ++i) flood += "i" + std::to_string(i % 5) + "\n";
  std::jthread writer([&client, &flood] { client.Write(flood); });
  int taken = 0;
  bool in_order = true;
  bool quiet_while_waiting = true;
  ASSERT_TRUE(RunUntil([&] {
    while (const std::optional<ScriptLine> line = server.NextLine()) {
      in_order = in_order && line->text == "i" + std::to_string(taken % 5);
      ++taken;
      // Each answer only once the loop has gone quiet with the request unanswered.
      quiet_while_waiting = quiet_while_waiting && events.Quiesce(server);
      server.Answer(line->client, "ACK");
    }
    return taken == 300;
  }));
  EXPECT_TRUE(in_order);
  EXPECT_TRUE(quiet_while_waiting);
}

// The one instance past the clients served answers busy. It is kept while its client may be
// reading that, as a disconnect would drop it: until the client closes its end, which makes
// room at once, or until the second retry (poll tick) after. A served client's leaving makes
// room too.
TEST_F(ControlPipeServerTest, ClientsPastTheCapHearBusy) {
  std::vector<std::unique_ptr<RawClient>> clients = FillWith(ControlSocketServer::kMaxClients);
  RawClient late(server.Path().wstring());
  ASSERT_TRUE(late.Connected());
  EXPECT_EQ(Hear(late, 11), "ERROR busy\n");
  // Its instance is the last there may be.
  EXPECT_FALSE(RawClient(server.Path().wstring()).Connected());
  late.Vanish();
  std::unique_ptr<RawClient> later;
  ASSERT_TRUE(RunUntil([&] {
    later = std::make_unique<RawClient>(server.Path().wstring());
    return later->Connected();
  }));
  EXPECT_EQ(Hear(*later, 11), "ERROR busy\n");
  server.Retry();
  ASSERT_TRUE(events.Quiesce(server));
  EXPECT_EQ(later->End(), 0u);
  server.Retry();
  EXPECT_EQ(later->End(), static_cast<DWORD>(ERROR_PIPE_NOT_CONNECTED));
  EXPECT_EQ(server.ClientCount(), ControlSocketServer::kMaxClients);
  clients.front()->Vanish();
  ASSERT_TRUE(
      RunUntil([&] { return server.ClientCount() == ControlSocketServer::kMaxClients - 1; }));
  RawClient next(server.Path().wstring());
  ASSERT_TRUE(next.Connected());
  ASSERT_TRUE(next.Write("vv\n"));
  ASSERT_TRUE(RunUntil([&] { return server.NextLine().has_value(); }));
  EXPECT_TRUE(events.Quiesce(server));
}

// Every instance is disconnected at the end of a session, those whose clients still hold their
// ends too: on Windows one that is only closed lives on with its client and keeps the pipe's
// name, so that the next session's first instance is refused. Wine lets the name go with the
// last server handle, so what shows here is the disconnect itself, as the clients find it.
TEST_F(ControlPipeServerTest, TheSessionsEndDisconnectsTheInstancesThatClientsHold) {
  std::vector<std::unique_ptr<RawClient>> clients = FillWith(ControlSocketServer::kMaxClients);
  RawClient& answered = *clients.front();
  ASSERT_TRUE(answered.Write("vv\n"));
  ASSERT_TRUE(RunUntil([&] {
    const std::optional<ScriptLine> line = server.NextLine();
    if (line) server.Answer(line->client, "DATA vv");
    return line.has_value();
  }));
  RawClient busy(server.Path().wstring());
  ASSERT_TRUE(busy.Connected());
  EXPECT_EQ(Hear(busy, 11), "ERROR busy\n");

  // The answer left unread has had its time.
  server.Stop();
  for (RawClient* holder : {&answered, &busy, clients.back().get()}) {
    EXPECT_EQ(holder->End(), static_cast<DWORD>(ERROR_PIPE_NOT_CONNECTED));
  }
  std::string error;
  ASSERT_TRUE(server.Serve(port, error)) << error;
  RawClient next(server.Path().wstring());
  ASSERT_TRUE(next.Connected());
  ASSERT_TRUE(next.Write("vv\n"));
  ASSERT_TRUE(RunUntil([&] { return server.NextLine().has_value(); }));
}

TEST_F(ControlPipeServerTest, StopClosesEveryClientAndThePipe) {
  RawClient client(server.Path().wstring());
  ASSERT_TRUE(client.Connected());
  ASSERT_TRUE(RunUntil([&] { return server.ClientCount() == 1; }));
  const std::wstring name = server.Path().wstring();
  server.Stop();
  EXPECT_FALSE(client.Arrived().has_value());
  EXPECT_FALSE(RawClient(name).Connected());
  EXPECT_TRUE(console.empty());
}

}  // namespace
}  // namespace orvane
