#include "tools/ctl_options.h"

#include <algorithm>
#include <string_view>

#include "link/command_exchange.h"

namespace orvane {

const char kCtlHelp[] = R"(Usage: orvane-ctl ports
  or:  orvane-ctl --port DEVICE send COMMAND...
  or:  orvane-ctl --port DEVICE status
  or:  orvane-ctl --help | --version

Talks to the illumination unit through the same serial code as the control panel: the
same line settings, framing, five attempts of 500 ms and reply classification.

  ports    Lists the serial ports that can be opened now, one a line: the device path,
           a tab, and the USB product name or driver. Ports held by another program are
           not listed.
  send     Sends each COMMAND in turn and prints one line for it: the command, its reply
           code (ACK, REFUSED, DATA or NO_RESPONSE) and, for DATA, the reply text. Control
           bytes in a reply are shown as \xHH and a backslash as \\. Stops at the first
           command that gets no answer. A COMMAND has 1 to 47 characters and no carriage
           return or line feed; put -- before a command that begins with a dash.
  status   Sends "uu" and prints the six status bits with the panel's labels. A reply that
           is not a number of 1 to 4 digits is printed as "send" prints it.

Options:
  --port DEVICE, --port=DEVICE   the serial device, e.g. /dev/ttyUSB0 (COM3 on Windows)
  -h, --help                     this text
  --version                      the program's version

Exit status:
  0   every command was answered (ACK, REFUSED or DATA)
  1   status: the unit answered, but not with a number
  2   the port could not be opened or configured (the reason is on standard error)
  3   a command got no answer after five attempts
  64  the command line is wrong

Examples:
  orvane-ctl ports                                list the ports
  orvane-ctl --port /dev/ttyUSB0 send tt vv hh    start a session, read version and hours
  orvane-ctl --port /dev/ttyUSB0 send i3 c0125    intensity 50 %, exposure 12.5 s
  orvane-ctl --port /dev/ttyUSB0 status           the unit's status bits
)";

namespace {

constexpr std::string_view kPortOption = "--port";
constexpr std::string_view kPortOptionWithValue = "--port=";

struct ActionName {
  std::string_view name;
  CtlAction action;
};

constexpr ActionName kActions[] = {
    {"ports", CtlAction::kPorts},
    {"send", CtlAction::kSend},
    {"status", CtlAction::kStatus},
};

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }
bool IsVersion(std::string_view arg) { return arg == "--version"; }

std::string CheckCommand(const std::string& command) {
  if (command.empty()) return "an empty command sends nothing but a carriage return";
  if (command.size() > CommandExchange::kMaxCommandLength) {
    return "command '" + command + "' is longer than " +
           std::to_string(CommandExchange::kMaxCommandLength) + " characters";
  }
  if (command.find_first_of("\r\n") != std::string::npos) {
    return "a command must not contain a carriage return or line feed";
  }
  return {};
}

std::string CheckForAction(const CtlOptions& options, bool port_given, std::size_t arguments) {
  switch (options.action) {
    case CtlAction::kPorts:
      if (port_given) return "ports takes no --port";
      return arguments > 0 ? "ports takes no arguments" : "";
    case CtlAction::kStatus:
      if (!port_given) return "status needs --port DEVICE";
      return arguments > 0 ? "status takes no arguments" : "";
    case CtlAction::kSend:
      if (!port_given) return "send needs --port DEVICE";
      if (arguments == 0) return "send needs at least one command";
      for (const auto& command : options.commands) {
        std::string error = CheckCommand(command);
        if (!error.empty()) return error;
      }
      return "";
    case CtlAction::kHelp:
    case CtlAction::kVersion:
      break;
  }
  return "";
}

}  // namespace

ParsedCtlArgs ParseCtlArgs(const std::vector<std::string>& args) {
  ParsedCtlArgs parsed;
  const auto options_end = std::find(args.begin(), args.end(), "--");
  if (std::any_of(args.begin(), options_end, IsHelp)) return parsed;
  if (std::any_of(args.begin(), options_end, IsVersion)) {
    parsed.options.action = CtlAction::kVersion;
    return parsed;
  }

  bool port_given = false;
  std::vector<std::string> positional;
  for (auto it = args.begin(); it != args.end(); ++it) {
    const std::string_view arg = *it;
    if (it == options_end) {
      positional.insert(positional.end(), it + 1, args.end());
      break;
    }
    if (arg == kPortOption) {
      if (it + 1 == args.end() || it + 1 == options_end) return {{}, "--port needs a device"};
      parsed.options.port = *++it;
      port_given = true;
    } else if (arg.starts_with(kPortOptionWithValue)) {
      parsed.options.port = arg.substr(kPortOptionWithValue.size());
      port_given = true;
    } else if (arg.size() > 1 && arg.front() == '-') {
      return {{}, "unknown option '" + std::string(arg) + "'"};
    } else {
      positional.emplace_back(arg);
    }
  }
  if (port_given && parsed.options.port.empty()) return {{}, "--port needs a device"};
  if (positional.empty()) return {{}, "no action given (ports, send or status)"};

  const auto action = std::find_if(std::begin(kActions), std::end(kActions),
                                   [&](const ActionName& a) { return a.name == positional[0]; });
  if (action == std::end(kActions)) return {{}, "unknown action '" + positional[0] + "'"};
  parsed.options.action = action->action;
  if (parsed.options.action == CtlAction::kSend) {
    parsed.options.commands.assign(positional.begin() + 1, positional.end());
  }
  parsed.usage_error = CheckForAction(parsed.options, port_given, positional.size() - 1);
  return parsed;
}

}  // namespace orvane
