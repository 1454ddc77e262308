#pragma once

#include <string>
#include <string_view>

namespace orvane {

// A device's path below /dev/ with '/' turned into '_' (ttyUSB0, pts_5): the one name by which
// the lock file and the panel's control socket refer to a port. Takes the canonical path, so
// every name of a device gives the same key.
std::string DeviceKey(std::string_view canonical_device);

// The device's path with every symbolic link resolved (/dev/serial/by-id/... to /dev/ttyUSB0),
// so that each name of a device finds the same lock file and control socket; the path as given
// when it cannot be resolved.
std::string CanonicalDevicePath(const std::string& path);

}  // namespace orvane
