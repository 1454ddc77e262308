#include "app/panel_options.h"

namespace orvane {

const std::string_view kPanelUsage = R"(Usage: OrvaneGUIV2 [--simulate] [--port DEVICE]...

The control panel of the Orvane illumination unit. Pick the unit's serial port in the
"Connection" list and press Connect.

Options:
  --simulate                    start a simulated unit inside the panel and list it first,
                                selected, so that every function can be tried without one
  --port DEVICE, --port=DEVICE  list DEVICE (e.g. /dev/ttyUSB0) before the ports found;
                                may be given more than once, the first is selected
  -h, --help                    this text
  --version                     the program's version

Display options of the toolkit come from the environment (QT_QPA_PLATFORM and others).
)";

namespace {

constexpr std::string_view kPortOption = "--port";
constexpr std::string_view kPortOptionWithValue = "--port=";

}  // namespace

ParsedPanelArgs ParsePanelArgs(std::span<const std::string> args) {
  ParsedPanelArgs parsed;
  PanelOptions& options = parsed.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--simulate") {
      options.simulate = true;
    } else if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == kPortOption) {
      if (i + 1 == args.size()) {
        parsed.error = "--port needs a device path";
        return parsed;
      }
      options.ports.push_back(args[++i]);
    } else if (arg.starts_with(kPortOptionWithValue)) {
      if (arg.size() == kPortOptionWithValue.size()) {
        parsed.error = "--port needs a device path";
        return parsed;
      }
      options.ports.emplace_back(arg.substr(kPortOptionWithValue.size()));
    } else {
      parsed.error = "unknown argument: " + std::string(arg);
      return parsed;
    }
  }
  return parsed;
}

}  // namespace orvane
