#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/panel_options.h"
#include "app/simulated_unit.h"
#include "base/clock.h"
#include "base/wall_clock.h"
#include "controller/orvane_dialog.h"
#include "link/port_discovery.h"
#include "link/serial_device.h"
#include "link/transcript.h"
#include "ui/qt/panel_dialog.h"

namespace orvane {

// One run of the panel, wired together: the simulated unit if asked for, the serial device,
// the clock, the dialog and its controller. The dialog is initialised and ready to show.
class PanelSession {
 public:
  // Nothing, with the reason in error, when the simulated unit cannot be started.
  static std::unique_ptr<PanelSession> Create(const PanelOptions& options, std::string& error);

  ~PanelSession() { dialog_.Detach(); }
  PanelSession(const PanelSession&) = delete;
  PanelSession& operator=(const PanelSession&) = delete;

  PanelDialog& Dialog() { return dialog_; }
  // Null without --simulate.
  SimulatedUnit* Simulated() { return simulated_.get(); }

 private:
  PanelSession(const PanelOptions& options, std::unique_ptr<SimulatedUnit> simulated);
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
  PanelDialog dialog_;
  COrvaneGUIV2Dlg controller_;
};

}  // namespace orvane
