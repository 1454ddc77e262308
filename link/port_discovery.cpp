#include "link/port_discovery.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>

#include <string>

#include "link/serial_device_posix.h"
#include "link/sysfs_tty.h"
#include "link/unique_fd.h"

namespace orvane {

namespace {

// An on-board UART slot that the kernel reserves without finding a chip behind it opens
// like a port but carries nothing.
bool IsUartWithoutChip(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  serial_struct info{};
  return !fd.Valid() || ::ioctl(fd.Get(), TIOCGSERIAL, &info) != 0 || info.type == PORT_UNKNOWN;
}

}  // namespace

// Every port is opened once, exclusively, and closed at once: a port that another program
// holds fails like a missing one and is left out. Nothing is configured or sent.
std::vector<PortInfo> FindSerialPorts() {
  std::vector<PortInfo> found;
  for (auto& candidate : ListTtyCandidates("/sys/class/tty")) {
    if (candidate.uart_slot && IsUartWithoutChip(candidate.port.path)) continue;
    PosixSerialDevice probe;
    if (probe.Open(candidate.port.path) != OpenError::kNone) continue;
    found.push_back(std::move(candidate.port));
  }
  return found;
}

}  // namespace orvane
