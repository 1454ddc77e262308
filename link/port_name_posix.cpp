// A port is a device path here: any name the system can open, taken as it is.
#include "link/port_name.h"

namespace orvane {

std::optional<std::string> SystemPortName(const std::string& name, std::string&) { return name; }

}  // namespace orvane
