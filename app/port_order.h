#pragma once

#include <optional>
#include <string>
#include <vector>

#include "link/port_discovery.h"

namespace orvane {

// The port list as the panel offers it: the simulated unit, if any, then the ports named on
// the command line in the order given, then the ports found that are not listed already.
// A named port is listed even when it cannot be opened; Connect then says so. It carries the
// description the scan found for it, if any.
std::vector<PortInfo> OrderPorts(const std::optional<PortInfo>& simulated,
                                 const std::vector<std::string>& named,
                                 const std::vector<PortInfo>& found);

}  // namespace orvane
