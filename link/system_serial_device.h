#pragma once

#include <memory>

#include "link/serial_device.h"

namespace orvane {

// The serial device of the system the program runs on: termios on POSIX, a COM port on
// Windows. Each backend's own file defines it, so callers need no platform test.
std::unique_ptr<SerialDevice> MakeSystemSerialDevice();

}  // namespace orvane
