#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// The port name of the simulated unit that the Windows panel runs in its own process.
inline constexpr std::string_view kSimulatedPortName = "SIM";

// The names a port goes by on Windows, and nothing else, so that no other text becomes a
// device path (\\.\COMn) or the name of a pipe (\\.\pipe\orvane-COMn): COM1 to COM255 in any
// case, with or without the device prefix \\.\ ("com3", "\\.\COM12"), and SIM in any case for
// the simulated unit, without the prefix (\\.\SIM would name some device of the system's). The
// canonical form is upper case without the prefix ("COM3", "COM12", "SIM"). Nothing for any
// other name: COM0, COM256, COM03 (one port, one name), COM3: or "COM3 ", LPT1, NUL, a path, a
// pipe, an empty name.
std::optional<std::string> CanonicalWindowsPortName(std::string_view name);

// Whether `name` is the simulated unit's port by the rule above ("SIM", "sim").
bool IsSimulatedPortName(std::string_view name);

// Why `name` is refused by the rule above, for a message: the name and the names a port has.
std::string NotAWindowsPortName(std::string_view name);

// A port's name as this system takes it: on Windows the canonical form above; elsewhere a port
// is a device path, taken as given. Nothing, with why in `why`, when this system has no port
// by such a name. Each platform's file defines it.
std::optional<std::string> SystemPortName(const std::string& name, std::string& why);

}  // namespace orvane
