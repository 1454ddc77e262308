#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/unique_fd.h"
#include "script_service/answer_line.h"
#include "script_service/control_socket_path.h"
#include "script_service/panel_client.h"
#include "script_service/unix_socket.h"

namespace orvane {

namespace {

using Clock = std::chrono::steady_clock;

class SocketPanelClient final : public PanelClient {
 public:
  SocketPanelClient(UniqueFd fd, long pid, std::filesystem::path path)
      : fd_(std::move(fd)), pid_(pid), path_(std::move(path)) {}

  long Pid() const override { return pid_; }
  std::string Address() const override { return path_.string(); }

  std::optional<std::string> Ask(std::string_view request, std::string& failure) override {
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(kAnswerTimeoutSeconds);
    std::string line(request);
    line += '\n';
    // A panel that turns a connection away answers first and then closes: its answer may be
    // waiting even when the request could not be sent.
    std::string send_failure;
    const bool sent = SendAll(line, deadline, send_failure);
    std::optional<std::string> answer = ReadLine(deadline, failure);
    if (!answer && !sent) failure = send_failure;
    return answer;
  }

 private:
  // Waits for `events` until the deadline; false when it passes first.
  bool WaitFor(short events, Clock::time_point deadline) const {
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd watched{fd_.Get(), events, 0};
      const int ready = ::poll(&watched, 1, static_cast<int>(left));
      if (ready > 0) return true;
      if (ready < 0 && errno != EINTR) return false;
    }
  }

  bool SendAll(std::string_view bytes, Clock::time_point deadline, std::string& failure) {
    while (!bytes.empty()) {
      const ssize_t sent = ::send(fd_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(sent));
      } else if (sent < 0 && (errno == EAGAIN || errno == EINTR)) {
        if (!WaitFor(POLLOUT, deadline)) return TimedOut(failure);
      } else {
        failure = std::string("the panel closed the connection: ") + std::strerror(errno);
        return false;
      }
    }
    return true;
  }

  std::optional<std::string> ReadLine(Clock::time_point deadline, std::string& failure) {
    return ReadAnswerLine(pending_, failure, [&] { return ReadMore(deadline, failure); });
  }

  bool ReadMore(Clock::time_point deadline, std::string& failure) {
    for (;;) {
      char buffer[512];
      const ssize_t got = ::recv(fd_.Get(), buffer, sizeof buffer, 0);
      if (got > 0) {
        pending_.append(buffer, static_cast<std::size_t>(got));
        return true;
      }
      if (got == 0) {
        failure = "the panel closed the connection before it answered";
        return false;
      }
      if (errno != EAGAIN && errno != EINTR) {
        failure = std::string("the connection to the panel failed: ") + std::strerror(errno);
        return false;
      }
      if (!WaitFor(POLLIN, deadline)) return TimedOut(failure);
    }
  }

  static bool TimedOut(std::string& failure) {
    failure = AnswerTimedOut();
    return false;
  }

  UniqueFd fd_;
  long pid_;
  std::filesystem::path path_;
  std::string pending_;  // what came after the last answer line
};

}  // namespace

std::unique_ptr<PanelClient> PanelClient::Connect(const std::string& device, std::string& failure,
                                                  std::string& passed_over) {
  const std::filesystem::path path = ControlSocketPathOfPort(device);
  // Only where the panel itself would serve: a socket in a directory that another user could
  // have put it in is not looked at, whoever serves it.
  std::string untrusted;
  if (!CheckControlSocketDir(path.parent_path(), untrusted)) return nullptr;
  sockaddr_un address{};
  if (!UnixSocketAddress(path, address)) return nullptr;

  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) return nullptr;
  // The connect waits only while the server's queue of connections is full, and no longer
  // than the send time-out.
  const timeval limit{PanelClient::kConnectTimeoutSeconds, 0};
  ::setsockopt(fd.Get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (errno == EAGAIN) {
      failure = "the panel at " + path.string() + " does not accept";
    }
    // No socket, or a stale one whose panel has gone: the caller goes to the port itself.
    return nullptr;
  }
  // Only a panel of our own user gets our commands: a socket that root or another user bound
  // in our place is not the panel.
  const std::optional<pid_t> panel = PeerOfOurUser(fd.Get());
  if (!panel) {
    passed_over = path.string() + " is served by another user: not used";
    return nullptr;
  }
  if (::fcntl(fd.Get(), F_SETFL, O_NONBLOCK) != 0) return nullptr;
  return std::make_unique<SocketPanelClient>(std::move(fd), static_cast<long>(*panel), path);
}

}  // namespace orvane
