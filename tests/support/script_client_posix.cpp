/*
 * Connects to the panel's control socket as a Unix stream socket and talks over it without
 * blocking the test. Send keeps writing until every byte is out. SendSome writes once. Receive
 * drains what has arrived into received_ and sets ended_ at end of stream.
 */
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>

#include "base/unique_fd.h"
#include "tests/support/script_client.h"

namespace orvane::test {

struct ScriptClient::End {
  UniqueFd fd;
};

ScriptClient::ScriptClient(const std::filesystem::path& socket) : end_(std::make_unique<End>()) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path too long for sun_path leaves the client unconnected instead of cutting the path short.
  if (socket.native().size() >= sizeof(address.sun_path)) return;
  std::strcpy(address.sun_path, socket.c_str());
  if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    return;
  }
  end_->fd = std::move(fd);
}

ScriptClient::~ScriptClient() = default;

bool ScriptClient::Connected() const { return end_->fd.Valid(); }

void ScriptClient::Vanish() { end_->fd.Reset(); }

bool ScriptClient::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
    const ssize_t sent = ::send(end_->fd.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

long ScriptClient::SendSome(std::string_view bytes) {
  const ssize_t sent =
      ::send(end_->fd.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (sent >= 0) return sent;
  // A full socket buffer counts as zero written, not as a closed connection.
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

bool ScriptClient::Receive() {
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::recv(end_->fd.Get(), buffer, sizeof(buffer), MSG_DONTWAIT);
    if (got > 0) {
      received_.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    // Having nothing more to read stops the drain; zero bytes or another error ends the stream.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    ended_ = true;
    return false;
  }
}

}  // namespace orvane::test
