#include "app/panel_options.h"

#include <cstdio>
#include <optional>
#include <string>

#include "base/command_line.h"
#include "base/exit_code.h"
#include "link/port_name.h"

namespace orvane {

namespace {

// A port as this system names it (link/port_name.h): on Windows COM1 to COM255 or SIM, listed
// in its canonical form ("com3" as COM3), and nothing else; elsewhere the device path as given.
CLI::Validator SystemPortNameValue() {
  return CLI::Validator(
      [](std::string& value) {
        std::string why;
        const std::optional<std::string> port = SystemPortName(value, why);
        if (port) value = *port;
        return why;
      },
      "");  // no more words beside the option's name in messages
}

}  // namespace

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
      ->transform(SystemPortNameValue())
      ->allow_extra_args(false);  // one device each time
  app.add_option("--transcript", options.transcript)
      ->type_name("FILE")
      ->check(PathValue("file"))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  parsed.error = ParseCommandLine(app, args);
  return parsed;
}

std::optional<int> AnswerWithoutTheWindow(const ParsedPanelArgs& parsed) {
  if (!parsed.error.empty()) return ReportUsageError("OrvaneGUIV2", parsed.error);
  if (parsed.options.help) {
    std::fwrite(kPanelUsage.data(), 1, kPanelUsage.size(), stdout);
    return kExitOk;
  }
  if (parsed.options.version) {
    std::printf("OrvaneGUIV2 %.*s\n", static_cast<int>(kPanelVersion.size()), kPanelVersion.data());
    return kExitOk;
  }
  return std::nullopt;
}

}  // namespace orvane
