#pragma once

#include <memory>
#include <string>

namespace orvane {

// The simulated unit that --simulate starts inside the panel, served on a port of its own
// that the panel opens like any other. One file per platform says how it is served.
class SimulatedUnit {
 public:
  // Nothing, with the reason in error, when this system cannot serve one.
  static std::unique_ptr<SimulatedUnit> Start(std::string& error);

  virtual ~SimulatedUnit() = default;
  // The port to list first in the port list.
  virtual const std::string& DevicePath() const = 0;
  // A control line as orvane-unitsim reads them ("silent on", "warmup 400").
  virtual void Control(const std::string& line) = 0;
};

}  // namespace orvane
