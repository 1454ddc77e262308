#include <string>

#include "link/port_discovery.h"
#include "link/serial_device_win32.h"

namespace orvane {

namespace {
// The port list offers COM1 to COM99; a port numbered 100 or above is never listed.
constexpr int kLastComNumber = 99;
}  // namespace

// Windows names its ports COM1 to COM99 and offers no cheaper way to see which of them can be
// opened than opening them: a name that does not exist fails at once, a port held by another
// program fails with access denied and is left out. Each port found is closed at once;
// nothing is configured or sent.
std::vector<PortInfo> FindSerialPorts() {
  std::vector<PortInfo> ports;
  for (int number = 1; number <= kLastComNumber; ++number) {
    std::string name = "COM" + std::to_string(number);
    if (OpenComDevice(name).Valid()) ports.push_back({std::move(name), {}});
  }
  return ports;
}

}  // namespace orvane
