#include "link/held_ports.h"

namespace orvane {

// Windows ends a port's exclusive sharing with the handle, and the handle with its process,
// however the process ends; nothing is left to release.
void ReleaseHeldPortsOnSignals() {}

}  // namespace orvane
