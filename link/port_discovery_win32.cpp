#include <windows.h>

#include <algorithm>
#include <string>

#include "base/win32_text.h"
#include "link/port_discovery.h"
#include "link/serial_device_win32.h"

namespace orvane {

namespace {
// The port list offers COM1 to COM99; a port numbered 100 or above is never listed.
constexpr int kLastComNumber = 99;

// Whether the system still has a device of that name, asked without opening it.
bool ComNameExists(const std::string& name) {
  wchar_t target[MAX_PATH];
  return QueryDosDeviceW(Widen(name).c_str(), target, MAX_PATH) != 0;
}
}  // namespace

// Windows names its ports COM1 to COM99 and offers no cheaper way to see which of them can be
// opened than opening them: a name that does not exist fails at once, a port held by another
// program fails with access denied and is left out. Each port found is closed at once;
// nothing is configured or sent. A port listed before is only looked up by its name.
PortScan FindSerialPorts(const std::vector<PortInfo>& listed) {
  PortScan scan;
  for (int number = 1; number <= kLastComNumber; ++number) {
    std::string name = "COM" + std::to_string(number);
    const bool was_listed =
        std::ranges::any_of(listed, [&name](const PortInfo& port) { return port.path == name; });
    if (was_listed ? ComNameExists(name) : OpenComDevice(name).Valid()) {
      scan.ports.push_back({std::move(name), {}});
    }
  }
  return scan;
}

}  // namespace orvane
