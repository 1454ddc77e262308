#include "app/port_order.h"

#include <algorithm>

namespace orvane {

std::vector<PortInfo> OrderPorts(const std::optional<PortInfo>& simulated,
                                 const std::vector<std::string>& named,
                                 const std::vector<PortInfo>& found) {
  std::vector<PortInfo> ports;
  const auto listed = [&ports](const std::string& path) {
    return std::ranges::any_of(ports, [&path](const PortInfo& port) { return port.path == path; });
  };
  if (simulated) ports.push_back(*simulated);
  for (const std::string& path : named) {
    if (!listed(path)) ports.push_back({path, ""});
  }
  for (const PortInfo& port : found) {
    if (!listed(port.path)) ports.push_back(port);
  }
  return ports;
}

}  // namespace orvane
