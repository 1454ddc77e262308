#include <windows.h>
// After <windows.h>, whose types they use.
#include <initguid.h>
// The device class of ports is defined here, by the line above, not taken from a library.
#include <devguid.h>
#include <setupapi.h>

#include <algorithm>
#include <map>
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

std::wstring RegistryText(HKEY key, const wchar_t* value) {
  wchar_t text[256] = {};
  DWORD type = 0;
  DWORD size = sizeof text - sizeof(wchar_t);
  if (RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ) {
    return {};
  }
  return text;
}

// "USB Serial Port (COM3)" says its port's name, which the list shows already.
std::string WithoutPortName(std::string friendly, const std::string& port) {
  const std::string suffix = " (" + port + ")";
  if (friendly.size() > suffix.size() && friendly.ends_with(suffix)) {
    friendly.resize(friendly.size() - suffix.size());
  }
  return friendly;
}

// What the system's device list calls each port present, by its COM name: the name the
// operator knows the adapter by ("USB Serial Port", "Communications Port"). Empty where the
// system keeps no such list (Wine).
std::map<std::string, std::string> FriendlyNames() {
  std::map<std::string, std::string> names;
  HDEVINFO devices = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
  if (devices == INVALID_HANDLE_VALUE) return names;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
    HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) continue;
    const std::string port = Narrow(RegistryText(key, L"PortName"));
    RegCloseKey(key);
    wchar_t friendly[256] = {};
    if (port.empty() ||
        !SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_FRIENDLYNAME, nullptr,
                                           reinterpret_cast<BYTE*>(friendly),
                                           sizeof friendly - sizeof(wchar_t), nullptr)) {
      continue;
    }
    names[port] = WithoutPortName(Narrow(friendly), port);
  }
  SetupDiDestroyDeviceInfoList(devices);
  return names;
}
}  // namespace

// Windows names its ports COM1 to COM99 and offers no cheaper way to see which of them can be
// opened than opening them: a name that does not exist fails at once, a port held by another
// program fails with access denied and is left out. Each port found is closed at once;
// nothing is configured or sent. A port listed before is only looked up by its name.
PortScan FindSerialPorts(const std::vector<PortInfo>& listed) {
  PortScan scan;
  const std::map<std::string, std::string> friendly = FriendlyNames();
  for (int number = 1; number <= kLastComNumber; ++number) {
    std::string name = "COM" + std::to_string(number);
    const bool was_listed =
        std::ranges::any_of(listed, [&name](const PortInfo& port) { return port.path == name; });
    if (was_listed ? ComNameExists(name) : OpenComDevice(name).Valid()) {
      const auto found = friendly.find(name);
      std::string description = found == friendly.end() ? std::string() : found->second;
      scan.ports.push_back({std::move(name), std::move(description)});
    }
  }
  return scan;
}

}  // namespace orvane
