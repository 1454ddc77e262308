#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "link/port_discovery.h"
#include "link/serial_device.h"
#include "link/serial_device_posix.h"
#include "link/uucp_lock.h"

namespace orvane {

// Opens a device once and closes it at once, writing no lock file and configuring nothing:
// kNone for a serial port that no other program holds by its exclusive flag or its flock.
OpenError ProbePort(const std::string& device);

// What the scan looks at and how it opens a port; tests give a made-up sysfs tree, a lock
// directory of their own and a probe that counts.
struct PortScanSeam {
  std::filesystem::path tty_class_dir = "/sys/class/tty";
  std::filesystem::path lock_dir = kUucpLockDir;
  std::function<OpenError(const std::string& device)> probe = ProbePort;
  std::function<std::string(const std::string& device)> group = DeviceGroup;
};

// FindSerialPorts over `seam`: every candidate of the tty class directory that was listed
// before, or whose lock file leaves it free and whose probe succeeds; a probe refused for
// permission puts the candidate among the denied, with the group of its device.
PortScan FindSerialPorts(const PortScanSeam& seam, const std::vector<PortInfo>& listed);

}  // namespace orvane
