#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace orvane {

// Where the panel serves the unit it holds to the user's own scripts: a directory of the user's
// runtime area ($XDG_RUNTIME_DIR/orvane, else /run/user/UID/orvane, else /tmp/orvane-UID), one
// socket a port, named by the device's key: ttyUSB0.sock, pts_5.sock. A runtime area counts
// only when it is a directory of the running user's own, not a symbolic link. The panel and
// orvane-ctl both take the path from here.
std::filesystem::path ControlSocketDir();
std::filesystem::path ControlSocketPath(std::string_view canonical_device);
// The socket of a port by any of its names: symbolic links are resolved first, as for the lock
// file, so the panel and orvane-ctl find the same socket whichever name each was given. The one
// function here that Windows has: there it names the port's pipe (script_service/control_pipe.h),
// and is empty for a name that is no port.
std::filesystem::path ControlSocketPathOfPort(const std::string& device);

// Whether the directory may hold our socket: not one that is missing, a symbolic link, not a
// directory, not ours, or open to others, since another user could then put a socket of
// theirs in our place. `error` says why not. The panel serves there, and orvane-ctl connects
// there, only after this check.
bool CheckControlSocketDir(const std::filesystem::path& dir, std::string& error);
// Makes the directory, mode 0700, where it is missing, and checks it.
bool PrepareControlSocketDir(const std::filesystem::path& dir, std::string& error);

}  // namespace orvane
