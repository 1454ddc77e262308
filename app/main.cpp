#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/display_check.h"
#include "app/orvane_app.h"
#include "app/panel_options.h"
#include "base/exit_code.h"
#include "link/held_ports.h"

// Help and version are answered before the toolkit starts, so they work without a display;
// a missing display is told before the toolkit aborts on it.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const orvane::ParsedPanelArgs parsed = orvane::ParsePanelArgs(args);
  if (const std::optional<int> status = orvane::AnswerWithoutTheWindow(parsed)) return *status;
  if (const std::string missing = orvane::MissingDisplay(); !missing.empty()) {
    std::fprintf(stderr,
                 "OrvaneGUIV2: no display was found (%s); run it in a desktop session, or on a "
                 "virtual one (xvfb-run OrvaneGUIV2)\n",
                 missing.c_str());
    return orvane::kExitNoDisplay;
  }
  orvane::ReleaseHeldPortsOnSignals();
  orvane::COrvaneGUIV2App app(argc, argv, parsed.options);
  return app.InitInstance();
}
