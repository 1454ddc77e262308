// The panel on Windows: the same command line as on Linux, the Win32 dialog for a window.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/panel_options.h"
#include "app/panel_wiring.h"
#include "app/parent_console.h"
#include "base/exit_code.h"
#include "link/held_ports.h"
#include "ui/win32/panel_window.h"

int main(int argc, char** argv) {
  orvane::AttachParentConsole();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const orvane::ParsedPanelArgs parsed = orvane::ParsePanelArgs(args);
  if (const std::optional<int> status = orvane::AnswerWithoutTheWindow(parsed)) return *status;
  orvane::ReleaseHeldPortsOnSignals();
  // The window goes last: the controller, which talks to it, is gone first.
  orvane::PanelWindow window;
  std::string error;
  const std::unique_ptr<orvane::PanelWiring> wiring =
      orvane::PanelWiring::Create(parsed.options, window, error);
  if (!wiring) {
    std::fprintf(stderr, "OrvaneGUIV2: cannot start the simulated unit: %s\n", error.c_str());
    return orvane::kExitSimulatedUnitFailed;
  }
  if (!window.Create(wiring->Events())) {
    std::fprintf(stderr, "OrvaneGUIV2: the system would not create the panel's window\n");
    return orvane::kExitNoDisplay;
  }
  window.RunModal();
  return orvane::kExitOk;
}
