#pragma once

#include <filesystem>
#include <vector>

#include "link/port_info.h"

namespace orvane {

struct TtyCandidate {
  PortInfo port;  // /dev/<name>, and the USB product name or else the driver's name
  // An on-board UART slot (ttyS<n>), which the kernel may reserve with no chip behind it.
  bool uart_slot = false;
};

// The serial ttys that a sysfs tty class directory (/sys/class/tty) names: those with a
// device behind them. USB adapters (ttyUSB) come first, then USB modems (ttyACM), on-board
// UARTs (ttyS) and any other serial driver; within a kind by number, so ttyS2 comes before
// ttyS10. None is opened.
std::vector<TtyCandidate> ListTtyCandidates(const std::filesystem::path& tty_class_dir);

}  // namespace orvane
