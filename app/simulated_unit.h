#pragma once

#include <memory>
#include <string>

#include "link/serial_device.h"

namespace orvane {

// The simulated unit that --simulate starts inside the panel, listed first in the port list
// under a port name of its own. One file per platform says how it is served: on a
// pseudo-terminal that the panel opens like any other port, or in the panel's own process.
class SimulatedUnit {
 public:
  // Nothing, with the reason in error, when this system cannot serve one.
  static std::unique_ptr<SimulatedUnit> Start(std::string& error);

  virtual ~SimulatedUnit() = default;
  // The port to list first in the port list.
  virtual const std::string& DevicePath() const = 0;
  // A control line as orvane-unitsim reads them ("silent on", "warmup 400").
  virtual void Control(const std::string& line) = 0;
  // The serial device the panel opens every port with while this unit runs: it reaches the
  // unit by DevicePath() and the system's ports by their names. The unit must outlive it.
  virtual std::unique_ptr<SerialDevice> MakeDevice() = 0;
};

}  // namespace orvane
