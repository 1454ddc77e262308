/*
 * Helpers for the script service's Unix domain sockets: an address built from a path, and a peer
 * admitted only when it runs as our user.
 */
#include "script_service/unix_socket.h"

#include <unistd.h>

#include <cstring>
#include <string>

namespace orvane {

bool UnixSocketAddress(const std::filesystem::path& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  const std::string& text = path.native();
  // The terminating NUL needs room too, so a path exactly as long as sun_path is refused.
  if (text.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return true;
}

std::optional<pid_t> PeerOfOurUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof(peer);
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid()) {
    return std::nullopt;
  }
  return peer.pid;
}

}  // namespace orvane
