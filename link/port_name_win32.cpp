// A port is COM1 to COM255 here, or the panel's simulated unit.
#include "link/port_name.h"

namespace orvane {

std::optional<std::string> SystemPortName(const std::string& name, std::string& why) {
  std::optional<std::string> canonical = CanonicalWindowsPortName(name);
  if (!canonical) why = NotAWindowsPortName(name);
  return canonical;
}

}  // namespace orvane
