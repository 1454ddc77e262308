#pragma once

#include <string>
#include <vector>

#include "controller/orvane_dialog.h"
#include "link/port_discovery.h"
#include "sim/unit_line.h"
#include "sim/unit_model.h"
#include "tests/support/fake_serial_device.h"
#include "tests/support/headless_window.h"
#include "tests/support/virtual_clock.h"

namespace orvane::test {

// The whole panel without hardware or screen: the dialog's controller on the headless window,
// talking through a fake port to the simulated unit, all on one virtual clock. Construction
// runs the dialog's initialisation, so the panel starts disconnected with the ports found
// listed and the first one selected; by default that is kPortPath, the simulated unit. Set
// line faults (line.Faults()), model conditions and fixed replies (unit.Set...,
// unit.Refuse), device faults (device.fail_..., device.unanswered for a unit that hangs at one
// command) before the step that should meet them; script the operator on `window` and run its
// loop (Settle, RunFor, RunUntil).
struct PanelFixture {
  static constexpr const char* kPortPath = "/dev/ttyFAKE0";

  explicit PanelFixture(std::vector<PortInfo> found = {{kPortPath, "simulated unit"}});
  PanelFixture(const PanelFixture&) = delete;
  PanelFixture& operator=(const PanelFixture&) = delete;

  // Clicks Connect and lets the loop run the post-connect initialisation. True when the
  // session is up with polling on.
  bool Connect();
  // Lets the lamp warm up fully: switched on, then polled until the panel shows it ready.
  bool LampReady();
  // Connects to a unit whose lamp needs no warm-up, and switches the lamp on.
  bool ConnectWithLampReady();
  // With the lamp ready, the operator clicks Open with the exposure timer checked. True when
  // the unit accepted and the countdown runs.
  bool StartTimedExposure();

  // Every command line the unit has received, in order.
  const std::vector<std::string>& Commands() const { return line.Commands(); }
  // Forgets the commands received so far, so that a test sees only what follows.
  void ClearCommands() { line.ClearCommands(); }
  const HeadlessWindow::Box* LastBox() const { return window.LastBox(); }
  int BoxCount() const { return static_cast<int>(window.Boxes().size()); }

  VirtualClock clock;
  UnitModel unit;
  UnitLine line{unit};
  FakeSerialDevice device{clock, line};
  HeadlessWindow window{clock};
  // What the port scan finds; change it before a new scan.
  std::vector<PortInfo> ports;
  // What the scan leaves out for lack of permission.
  std::vector<DeniedPort> denied;
  COrvaneGUIV2Dlg dlg{window, device, clock, [this] { return PortScan{ports, denied}; }};
};

}  // namespace orvane::test
