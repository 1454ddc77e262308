/*
 * Scans the tty class directory for serial ports that can be opened now. A port from the last scan
 * is kept without being opened, a port whose lock file shows a live or unreadable holder is
 * skipped, and each other candidate is opened once by the seam's probe and sorted by its result
 * into found or denied. The overload without a seam uses the real system paths and probe.
 */
#include "link/port_discovery.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "base/unique_fd.h"
#include "link/device_key.h"
#include "link/port_discovery_posix.h"
#include "link/serial_device_posix.h"
#include "link/sysfs_tty.h"

namespace orvane {

namespace {

// Read before any open, so that a port whose holder we can tell from its lock is not touched.
// A stale lock is left for Connect to remove: the scan writes nothing.
bool LockedByAnother(const std::filesystem::path& lock_dir, const std::string& device) {
  // The lock file is named after the canonical path, so a lock taken through a symlinked name is
  // still found.
  const auto lock = (lock_dir / UucpLockFileName(CanonicalDevicePath(device))).string();
  const UucpLockReading::State state = ReadUucpLock(lock).state;
  return state == UucpLockReading::State::kLive || state == UucpLockReading::State::kUnreadable;
}

}  // namespace

OpenError ProbePort(const std::string& device) {
  const UniqueFd fd(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.Valid())
    return errno == EACCES || errno == EPERM ? OpenError::kPermissionDenied : OpenError::kOther;
  int error = 0;
  return TakeUnsharedPort(fd.Get(), error);
}

PortScan FindSerialPorts(const PortScanSeam& seam, const std::vector<PortInfo>& listed) {
  PortScan scan;
  for (PortInfo& port : ListTtyCandidates(seam.tty_class_dir)) {
    const bool was_listed = std::ranges::any_of(
        listed, [&port](const PortInfo& known) { return known.path == port.path; });
    if (was_listed) {
      scan.ports.push_back(std::move(port));
      continue;
    }
    if (LockedByAnother(seam.lock_dir, port.path)) continue;
    switch (seam.probe(port.path)) {
      case OpenError::kNone:
        scan.ports.push_back(std::move(port));
        break;
      case OpenError::kPermissionDenied:
        scan.denied.push_back({port.path, seam.group(port.path)});
        break;
      // Any other probe result leaves the candidate out of both lists.
      default:
        break;
    }
  }
  return scan;
}

PortScan FindSerialPorts(const std::vector<PortInfo>& listed) {
  return FindSerialPorts(PortScanSeam{}, listed);
}

}  // namespace orvane
