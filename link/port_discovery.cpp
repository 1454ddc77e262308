#include "link/port_discovery.h"

#include <fcntl.h>

#include <algorithm>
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
  const auto lock = (lock_dir / UucpLockFileName(CanonicalDevicePath(device))).string();
  const UucpLockReading::State state = ReadUucpLock(lock).state;
  return state == UucpLockReading::State::kLive || state == UucpLockReading::State::kUnreadable;
}

}  // namespace

bool ProbePort(const std::string& device) {
  const UniqueFd fd(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  int error = 0;
  return fd.Valid() && TakeUnsharedPort(fd.Get(), error) == OpenError::kNone;
}

std::vector<PortInfo> FindSerialPorts(const PortScanSeam& seam,
                                      const std::vector<PortInfo>& listed) {
  std::vector<PortInfo> found;
  for (PortInfo& port : ListTtyCandidates(seam.tty_class_dir)) {
    const bool was_listed = std::ranges::any_of(
        listed, [&port](const PortInfo& known) { return known.path == port.path; });
    if (was_listed || (!LockedByAnother(seam.lock_dir, port.path) && seam.probe(port.path))) {
      found.push_back(std::move(port));
    }
  }
  return found;
}

std::vector<PortInfo> FindSerialPorts(const std::vector<PortInfo>& listed) {
  return FindSerialPorts(PortScanSeam{}, listed);
}

}  // namespace orvane
