#pragma once

#include <string>

namespace orvane {

// A port as the port list offers it: the device path that opens it and what the system
// knows about it (a USB product name, a driver).
struct PortInfo {
  std::string path;
  std::string description;
};

}  // namespace orvane
