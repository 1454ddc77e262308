// The Unix socket's server on its own, with the loop's part played by the test: every
// descriptor it watches that is ready for what it is watched for is handed back to it, as the
// shell does. A server that watched a descriptor it would not serve (readable, but not read;
// a listener it cannot accept on) would be handed it for ever; here that shows as a loop that
// never goes quiet.
#include "script_service/control_socket_server.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/unique_fd.h"
#include "tests/support/descriptor_readiness.h"
#include "tests/support/no_descriptor_left.h"
#include "tests/support/scoped_runtime_dir.h"

namespace orvane {

void PrintTo(DescriptorInterest interest, std::ostream* out) {
  constexpr const char* kNames[] = {"kNone", "kRead", "kWrite", "kReadWrite"};
  *out << kNames[static_cast<int>(interest)];
}

namespace test {
namespace {

class ReadyDescriptors final : public DescriptorWatcher {
 public:
  void WatchDescriptor(int fd, DescriptorInterest interest) override {
    if (interest == DescriptorInterest::kNone) {
      watched_.erase(fd);
    } else {
      watched_[fd] = interest;
    }
  }

  DescriptorInterest InterestIn(int fd) const {
    const auto found = watched_.find(fd);
    return found == watched_.end() ? DescriptorInterest::kNone : found->second;
  }
  // The descriptors watched now, and for what.
  const std::map<int, DescriptorInterest>& Watched() const { return watched_; }

  // Hands the server each watched descriptor that is ready, until none is; false when that
  // does not happen within `limit` hand-overs.
  bool Quiesce(ControlSocketServer& server, int limit = 10'000) {
    for (int turn = 0; turn < limit; ++turn) {
      const std::optional<int> ready = FirstReadyDescriptor(watched_);
      if (!ready) return true;
      server.OnReady(*ready);
    }
    return false;
  }

 private:
  std::map<int, DescriptorInterest> watched_;
};

// A script's end of the socket, non-blocking, so that the test runs the server in between.
UniqueFd Connect(const std::filesystem::path& path) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return UniqueFd();
  }
  return fd;
}

// Reads what has arrived; nothing once the server has closed the connection and all is read.
std::optional<std::string> Arrived(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got > 0) {
      bytes.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EAGAIN) {
      return bytes;
    } else {
      return bytes.empty() ? std::nullopt : std::optional(bytes);
    }
  }
}

class ControlSocketServerTest : public ::testing::Test {
 public:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server.Serve("/dev/ttyS9", error)) << error;
    ASSERT_EQ(loop.Watched().size(), 1u);
    listener = loop.Watched().begin()->first;
  }

  // The server's descriptor of the one client it serves.
  int Served() const {
    for (const auto& [fd, interest] : loop.Watched()) {
      if (fd != listener) return fd;
    }
    return -1;
  }

  // Answers every line the server gives, as the controller does, with `answer`.
  int AnswerEachLine(const std::string& answer) {
    int answered = 0;
    while (const std::optional<ScriptLine> line = server.NextLine()) {
      server.Answer(line->client, answer);
      ++answered;
    }
    return answered;
  }

  ScopedRuntimeDir runtime;
  ReadyDescriptors loop;
  std::vector<std::string> console;
  ControlSocketServer server{loop, [this](const std::string& line) { console.push_back(line); }};
  int listener = -1;
};

// What keeps a client from being read while answers wait for it to read them.
struct UnreadableCase {
  const char* name;
  // Leaves the server no reason to read `client`; given what the server serves, as the loop.
  void (*stop_reading)(int client, ControlSocketServerTest& test);
};

void PrintTo(const UnreadableCase& unreadable, std::ostream* out) { *out << unreadable.name; }

class UnreadableClientTest : public ControlSocketServerTest,
                             public ::testing::WithParamInterface<UnreadableCase> {};

// A script that sends and stops reading: once the server holds answers it cannot hand over and
// will not read the client, it watches it for writing alone, and the loop goes quiet, however
// readable the socket is. The answers all go once the client reads again.
TEST_P(UnreadableClientTest, IsWatchedForWritingAloneAndTheLoopGoesQuiet) {
  const UniqueFd client = Connect(server.Path());
  ASSERT_TRUE(client.Valid());
  ASSERT_TRUE(loop.Quiesce(server));
  ASSERT_EQ(server.ClientCount(), 1);
  // Long answers fill the socket's buffer in a few hundred lines; each line goes alone, so that
  // the server holds no more than one answer of its own when it first holds any.
  const std::string answer(1000, 'a');
  int answered = 0;
  for (int line = 0; line < 10'000 && !WatchesWriting(loop.InterestIn(Served())); ++line) {
    ASSERT_EQ(::send(client.Get(), "x\n", 2, MSG_NOSIGNAL), 2);
    ASSERT_TRUE(loop.Quiesce(server));
    answered += AnswerEachLine(answer);
  }
  ASSERT_TRUE(WatchesWriting(loop.InterestIn(Served())));

  GetParam().stop_reading(client.Get(), *this);
  EXPECT_TRUE(loop.Quiesce(server));
  EXPECT_EQ(loop.InterestIn(Served()), DescriptorInterest::kWrite);
  EXPECT_EQ(server.ClientCount(), 1);

  std::size_t received = 0;
  for (int round = 0; round < 10'000 && received < answered * (answer.size() + 1); ++round) {
    received += Arrived(client.Get()).value_or("").size();
    ASSERT_TRUE(loop.Quiesce(server));
  }
  EXPECT_EQ(received, answered * (answer.size() + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Clients, UnreadableClientTest,
    ::testing::Values(
        // Done sending, the socket kept open: it reads as at its end on every turn.
        UnreadableCase{"HasShutDownItsSendingSide",
                       [](int client, ControlSocketServerTest&) {
                         ASSERT_EQ(::shutdown(client, SHUT_WR), 0);
                       }},
        // A request waits for the unit with more than the input buffer behind it.
        UnreadableCase{"FillsItsBufferBehindAWaitingRequest",
                       [](int client, ControlSocketServerTest& test) {
                         const std::string flood =
                             "uu\n" +
                             std::string(ControlSocketServer::kInputBufferBytes + 100, 'y');
                         ASSERT_EQ(::send(client, flood.data(), flood.size(), MSG_NOSIGNAL),
                                   static_cast<ssize_t>(flood.size()));
                         ASSERT_TRUE(test.loop.Quiesce(test.server));
                         const std::optional<ScriptLine> waiting = test.server.NextLine();
                         ASSERT_TRUE(waiting.has_value());
                         EXPECT_EQ(waiting->text, "uu");
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

// Connections that come faster than the window takes them are taken a few at each readiness,
// the window's other messages in between; all are served or turned away in the end.
TEST_F(ControlSocketServerTest, TakesABoundedNumberOfConnectionsAtEachReadiness) {
  std::vector<UniqueFd> clients;
  for (int i = 0; i <= ControlSocketServer::kMaxClients; ++i) {
    clients.push_back(Connect(server.Path()));
    ASSERT_TRUE(clients.back().Valid()) << i;
  }
  server.OnReady(listener);
  EXPECT_EQ(server.ClientCount(), ControlSocketServer::kAcceptsPerReadiness);
  EXPECT_EQ(loop.InterestIn(listener), DescriptorInterest::kRead);
  ASSERT_TRUE(loop.Quiesce(server));
  EXPECT_EQ(server.ClientCount(), ControlSocketServer::kMaxClients);
  // The one past the cap hears why, and is closed.
  EXPECT_EQ(Arrived(clients.back().Get()), "ERROR busy\n");
  EXPECT_EQ(Arrived(clients.back().Get()), std::nullopt);
}

// With no descriptor left for a connection the listener is let be, said once, and watched again
// when a client of ours closes or the controller asks again.
TEST_F(ControlSocketServerTest, OutOfDescriptorsWaitsForAClientToLeaveOrARetry) {
  const UniqueFd first = Connect(server.Path());
  ASSERT_TRUE(loop.Quiesce(server));
  ASSERT_EQ(server.ClientCount(), 1);
  // Both wait in the listener's queue.
  const UniqueFd second = Connect(server.Path());
  const UniqueFd third = Connect(server.Path());
  ASSERT_TRUE(second.Valid() && third.Valid());
  {
    const NoDescriptorLeft none;
    EXPECT_TRUE(loop.Quiesce(server));
    EXPECT_EQ(loop.InterestIn(listener), DescriptorInterest::kNone);
    EXPECT_EQ(server.ClientCount(), 1);
    // The first is done: its descriptor goes to the second, and the third finds none again.
    ASSERT_EQ(::shutdown(first.Get(), SHUT_WR), 0);
    EXPECT_TRUE(loop.Quiesce(server));
    EXPECT_EQ(server.ClientCount(), 1);
    EXPECT_EQ(loop.InterestIn(listener), DescriptorInterest::kNone);
  }
  EXPECT_TRUE(loop.Quiesce(server));
  EXPECT_EQ(server.ClientCount(), 1);
  server.Retry();
  EXPECT_TRUE(loop.Quiesce(server));
  EXPECT_EQ(server.ClientCount(), 2);
  EXPECT_EQ(loop.InterestIn(listener), DescriptorInterest::kRead);
  EXPECT_EQ(console, std::vector<std::string>{"control socket " + server.Path().string() +
                                              " takes no new connection until a script leaves: " +
                                              std::strerror(EMFILE)});
}

}  // namespace
}  // namespace test
}  // namespace orvane
