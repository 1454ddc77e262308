#pragma once

#include <filesystem>
#include <vector>

#include "link/port_discovery.h"

namespace orvane {

// The serial ttys that a sysfs tty class directory (/sys/class/tty) names: those with a
// device behind them, but no on-board UART slot (ttyS<n>) that the kernel reserved without
// finding a chip (its type reads 0), which would open like a port and carry nothing. USB
// adapters (ttyUSB) come first, then USB modems (ttyACM), on-board UARTs (ttyS) and any other
// serial driver; within a kind by number, so ttyS2 comes before ttyS10. Each is /dev/<name>
// with the USB product name or else the driver's name. None is opened.
std::vector<PortInfo> ListTtyCandidates(const std::filesystem::path& tty_class_dir);

}  // namespace orvane
