#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/panel_options.h"
#include "app/simulated_unit.h"
#include "base/clock.h"
#include "base/wall_clock.h"
#include "controller/orvane_dialog.h"
#include "link/port_discovery.h"
#include "link/serial_device.h"
#include "link/transcript.h"
#include "ui/window.h"
#include "ui/window_events.h"

namespace orvane {

// What one run of the panel is beside its window, wired together: the simulated unit if asked
// for, the serial device, the clocks, the transcript and the controller, which talks to the
// shell's window. The same for every shell; the shell binds Events() to its window.
class PanelWiring {
 public:
  // Nothing, with the reason in error, when the simulated unit cannot be started.
  static std::unique_ptr<PanelWiring> Create(const PanelOptions& options, Window& window,
                                             std::string& error);

  PanelWiring(const PanelWiring&) = delete;
  PanelWiring& operator=(const PanelWiring&) = delete;

  WindowEvents& Events() { return controller_; }
  // Null without --simulate.
  SimulatedUnit* Simulated() { return simulated_.get(); }

 private:
  PanelWiring(const PanelOptions& options, Window& window,
              std::unique_ptr<SimulatedUnit> simulated);
  // The start-up scan, and each later one, which opens only ports it had not found before.
  PortScan ListPorts();

  // Goes last, so that the port is closed before the unit behind it stops.
  std::unique_ptr<SimulatedUnit> simulated_;
  std::optional<PortInfo> simulated_port_;
  std::vector<std::string> named_ports_;
  std::vector<PortInfo> scanned_;  // what the last scan found
  std::unique_ptr<SerialDevice> device_;
  SteadyClock clock_;
  SystemWallClock wall_clock_;
  std::unique_ptr<Transcript> transcript_;  // none without --transcript
  COrvaneGUIV2Dlg controller_;
};

}  // namespace orvane
