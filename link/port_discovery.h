#pragma once

#include <vector>

#include "link/port_info.h"

namespace orvane {

// Every serial port that can be opened now, in a stable order with numbers compared by value
// (COM2 before COM10, ttyS2 before ttyS10), without a cap on the count. A port held by another
// program is left out. Each backend's own file defines it.
std::vector<PortInfo> FindSerialPorts();

}  // namespace orvane
