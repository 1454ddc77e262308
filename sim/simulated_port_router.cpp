#include "sim/simulated_port_router.h"

#include "link/port_name.h"

namespace orvane {

OpenError SimulatedPortRouter::Open(const std::string& path) {
  // One port is open at a time, as with a single device.
  current_->Close();
  current_ = IsSimulatedPortName(path) ? unit_.get() : system_.get();
  return current_->Open(path);
}

}  // namespace orvane
