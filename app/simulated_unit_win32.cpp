// Windows has no pseudo-terminals to serve the unit on; a pair of virtual COM ports with
// orvane-unitsim behind one of them is the way to try the panel without hardware there.
#include "app/simulated_unit.h"

namespace orvane {

std::unique_ptr<SimulatedUnit> SimulatedUnit::Start(std::string& error) {
  error = "this system has no pseudo-terminals to serve a simulated unit on";
  return nullptr;
}

}  // namespace orvane
