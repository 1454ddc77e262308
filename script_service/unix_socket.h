#pragma once

#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>

#include <filesystem>
#include <optional>

namespace orvane {

// The address of the Unix domain socket at `path`; false when the path is too long for one.
bool UnixSocketAddress(const std::filesystem::path& path, sockaddr_un& address);

// The process at the other end of a connected Unix domain socket, when it runs as our own user;
// nothing for another user's, whatever the file modes let through.
std::optional<pid_t> PeerOfOurUser(int fd);

}  // namespace orvane
