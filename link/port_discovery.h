#pragma once

#include <string>
#include <vector>

namespace orvane {

// A port as the port list offers it: the device path that opens it and what the system
// knows about it (a USB product name, a driver).
struct PortInfo {
  std::string path;
  std::string description;
};

// A port that the scan left out because this user may not open it, and the group that owns
// its device (the one to join).
struct DeniedPort {
  std::string path;
  std::string group;
  bool operator==(const DeniedPort&) const = default;
};

// What a scan found, and what it left out for lack of permission (nothing on Windows, where a
// port that refuses us is held by another program).
struct PortScan {
  std::vector<PortInfo> ports;
  std::vector<DeniedPort> denied;
};

// Every serial port that can be opened now, in a stable order with numbers compared by value
// (COM2 before COM10, ttyS2 before ttyS10), without a cap on the count. A port held by another
// program is left out. Opening a port raises its modem lines, which resets many devices, so a
// port in `listed` (the last scan's result) keeps its place without being opened again, for
// as long as the system still has it. Each backend's own file defines it.
PortScan FindSerialPorts(const std::vector<PortInfo>& listed = {});

}  // namespace orvane
