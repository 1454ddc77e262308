#include <cstdio>
#include <string>
#include <vector>

#include "app/orvane_app.h"
#include "app/panel_options.h"
#include "link/release_on_signals.h"

namespace {

constexpr int kExitUsage = 64;

}  // namespace

// Help and version are answered before the toolkit starts, so they work without a display.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const orvane::ParsedPanelArgs parsed = orvane::ParsePanelArgs(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "OrvaneGUIV2: %s (see --help)\n", parsed.error.c_str());
    return kExitUsage;
  }
  if (parsed.options.help) {
    std::fwrite(orvane::kPanelUsage.data(), 1, orvane::kPanelUsage.size(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::printf("OrvaneGUIV2 %.*s\n", static_cast<int>(orvane::kPanelVersion.size()),
                orvane::kPanelVersion.data());
    return 0;
  }
  orvane::ReleaseHeldPortsOnSignals();
  orvane::COrvaneGUIV2App app(argc, argv, parsed.options);
  return app.InitInstance();
}
