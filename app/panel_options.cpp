#include "app/panel_options.h"

#include "base/command_line.h"

namespace orvane {

ParsedPanelArgs ParsePanelArgs(std::span<const std::string> args) {
  ParsedPanelArgs parsed;
  PanelOptions& options = parsed.options;
  CLI::App app;
  app.set_help_flag();  // the help is kPanelUsage, not CLI11's
  app.add_flag("-h,--help", options.help);
  app.add_flag("--version", options.version);
  app.add_flag("--simulate", options.simulate);
  app.add_option("--port", options.ports)
      ->type_name("DEVICE")
      ->check(PathValue("device"))
      ->allow_extra_args(false);  // one device each time
  app.add_option("--transcript", options.transcript)
      ->type_name("FILE")
      ->check(PathValue("file"))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  parsed.error = ParseCommandLine(app, args);
  return parsed;
}

}  // namespace orvane
