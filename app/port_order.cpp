/*
 * Builds the list in three passes, skipping any path already listed.
 */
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
    // Skips a name given twice, or one equal to the simulated unit's path.
    if (listed(path)) continue;
    // What the scan knows of a named port (its USB product name) is shown beside it.
    const auto scanned =
        std::ranges::find_if(found, [&path](const PortInfo& port) { return port.path == path; });
    // Example: named COM3 with found COM1 and COM3 "USB serial" gives COM3 "USB serial", then
    // COM1.
    ports.push_back({path, scanned != found.end() ? scanned->description : ""});
  }
  for (const PortInfo& port : found) {
    // The rest keep the scan's own order.
    if (!listed(port.path)) ports.push_back(port);
  }
  return ports;
}

}  // namespace orvane
