/*
 * Holds orvane-ctl's help text and turns the command line into CtlOptions or a usage error. CLI11
 * reads the flags and options and collects the remaining words. The first of those words must name
 * an action, and the rest are checked against what that action takes. Help and version are settled
 * before any action is looked at, and only send keeps the words after the action.
 */
#include "tools/ctl_options.h"

#include <algorithm>
#include <string_view>

#include "base/command_line.h"
#include "link/command_exchange.h"

namespace orvane {

// The rules this text states for each action and command repeat what CheckCommand and
// CheckForAction enforce, so the two are kept in step.
const char kCtlHelp[] = R"(Usage: orvane-ctl ports
  or:  orvane-ctl [--direct] --port DEVICE [--transcript FILE] send COMMAND...
  or:  orvane-ctl [--direct] --port DEVICE [--transcript FILE] status
  or:  orvane-ctl --port DEVICE socket
  or:  orvane-ctl --help | --version

Talks to the illumination unit through the same serial code as the control panel: the
same line settings, framing, five attempts of 500 ms and reply classification.

While a control panel holds DEVICE, send and status go through that panel instead, which
sends each command between its own, and says so on standard error:
  orvane-ctl: through the panel that holds /dev/ttyUSB0 (pid 1234)
The output is the same as without the panel. A command the panel will not send (a
session command, or one past its queue) is printed with ERROR and the panel's reason.

  ports    Lists the serial ports that can be opened now, one a line: the device path,
           a tab, and the USB product name or driver. Ports held by another program are
           not listed; nor are pseudo-terminals (orvane-unitsim's, for one), which
           the system does not list as serial ports.
  send     Sends each COMMAND in turn and prints one line for it: the command, its reply
           code (ACK, REFUSED, DATA or NO_RESPONSE; ERROR through a panel) and, for DATA,
           the reply text. Control bytes in a reply are shown as \xHH and a backslash as
           \\. Stops at the first command that gets no answer or an ERROR. A COMMAND has
           1 to 47 characters and no carriage return or line feed; put -- before a command
           that begins with a dash.
  status   Sends "uu" and prints the six status bits with the panel's labels. A reply that
           is not a number of 1 to 4 digits is printed as "send" prints it.
  socket   Prints the path of the control socket on which the panel that holds DEVICE
           serves it to scripts; fails when no panel serves DEVICE (on Windows the panel
           serves none). The panel prints the same path on standard error as it starts
           serving: "OrvaneGUIV2: control socket: PATH".

Options:
  --port DEVICE, --port=DEVICE   the serial device, e.g. /dev/ttyUSB0; on Windows COM1 to
                                 COM255 (com3 and \\.\COM3 are COM3), or SIM for the
                                 simulated unit of a panel started with --simulate; any
                                 other name ends the run with status 2
  --direct                       open DEVICE here even when a panel holds it (it is
                                 then refused as held by the panel)
  --transcript FILE              append a line to FILE for each attempt of each command:
                                 the time (UTC), client=operator, the attempt, the command,
                                 the result (ACK, REFUSED, DATA, NO_RESPONSE or NOT_SENT)
                                 and the bytes received, escaped; a wait for replies owed
                                 to an earlier command gives a line with waited=MS and
                                 result DROPPED. FILE is created readable by its owner
                                 only, and a link or file that another user owns is not
                                 used; when it cannot be written, a warning goes to
                                 standard error and the commands go on
  -h, --help                     this text
  --version                      the program's version

Exit status:
  0   every command was answered (ACK, REFUSED or DATA)
  1   status: the unit answered, but not with a number
  2   the port could not be opened or configured (the reason is on standard error)
  3   a command got no answer after five attempts; or the panel went away, did not
      answer within 30 s, or did not accept the connection within 1 s (the reason
      is on standard error); socket: no panel serves DEVICE
  4   the panel that holds the port would not send a command (ERROR)
  64  the command line is wrong

Examples:
  orvane-ctl ports                                list the ports
  orvane-ctl --port /dev/ttyUSB0 send tt vv hh    start a session, read version and hours
  orvane-ctl --port /dev/ttyUSB0 send i3 c0125    intensity 50 %, exposure 12.5 s
  orvane-ctl --port /dev/ttyUSB0 status           the unit's status bits
  orvane-ctl --port /dev/ttyUSB0 socket           where a script reaches the panel
)";

namespace {

struct ActionName {
  std::string_view name;
  CtlAction action;
};

// The action is the first word after the options, matched exactly and case-sensitively, so "Send"
// is an unknown action.
constexpr ActionName kActions[] = {
    {"ports", CtlAction::kPorts},
    {"send", CtlAction::kSend},
    {"status", CtlAction::kStatus},
    {"socket", CtlAction::kSocket},
};

// Returns the reason a command is refused, or an empty string when it is accepted. The checks run
// in this order, so a command over kMaxCommandLength characters is refused for its length even
// when it also holds a line feed.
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

// Returns the first rule the options break for their action, or an empty string. arguments counts
// the words after the action, and port_given says whether --port appeared at all. ports takes
// neither --direct nor --transcript, status takes both, and socket takes neither.
std::string CheckForAction(const CtlOptions& options, bool port_given, std::size_t arguments) {
  switch (options.action) {
    case CtlAction::kPorts:
      if (port_given) return "ports takes no --port";
      if (options.direct) return "ports takes no --direct";
      if (!options.transcript.empty()) return "ports takes no --transcript";
      return arguments > 0 ? "ports takes no arguments" : "";
    case CtlAction::kStatus:
      if (!port_given) return "status needs --port DEVICE";
      return arguments > 0 ? "status takes no arguments" : "";
    case CtlAction::kSocket:
      if (!port_given) return "socket needs --port DEVICE";
      if (options.direct) return "socket takes no --direct";
      if (!options.transcript.empty()) return "socket takes no --transcript";
      return arguments > 0 ? "socket takes no arguments" : "";
    case CtlAction::kSend:
      if (!port_given) return "send needs --port DEVICE";
      // The commands are checked in the order given, and the first refused one ends the check, so
      // send tt "" vv reports the empty command.
      if (arguments == 0) return "send needs at least one command";
      for (const auto& command : options.commands) {
        std::string error = CheckCommand(command);
        if (!error.empty()) return error;
      }
      return "";
    // Neither value is set when this runs, as ParseCtlArgs returns before calling it for both.
    case CtlAction::kHelp:
    case CtlAction::kVersion:
      break;
  }
  return "";
}

}  // namespace

ParsedCtlArgs ParseCtlArgs(const std::vector<std::string>& args) {
  ParsedCtlArgs parsed;
  CtlOptions& options = parsed.options;
  bool help = false;
  bool version = false;
  std::vector<std::string> words;  // the action and its arguments
  CLI::App app;
  // With no argument, set_help_flag removes CLI11's own help flag, so -h and --help can be the
  // plain flag below.
  app.set_help_flag();  // the help is kCtlHelp, not CLI11's
  app.add_flag("-h,--help", help);
  app.add_flag("--version", version);
  // With TakeLast, a repeated --port keeps its last value. The option is kept so that its count
  // can later tell whether --port was given at all.
  const CLI::Option* port = app.add_option("--port", options.port)
                                ->type_name("DEVICE")
                                ->check(PathValue("device"))
                                ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_flag("--direct", options.direct);
  app.add_option("--transcript", options.transcript)
      ->type_name("FILE")
      ->check(PathValue("file"))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // The positional option takes every word no option consumed: the action first, then its
  // arguments.
  app.add_option("action", words);
  // A message from ParseCommandLine ends the parse before help or version is looked at.
  parsed.usage_error = ParseCommandLine(app, args);
  if (!parsed.usage_error.empty()) return parsed;
  // Help wins over version and over any action, and the action words go unchecked, so "--help
  // send" is no error.
  if (help) return parsed;
  if (version) {
    options.action = CtlAction::kVersion;
    return parsed;
  }

  // Errors return fresh options rather than the partly filled ones.
  if (words.empty()) return {{}, "no action given (ports, send, status or socket)"};
  const auto action = std::find_if(std::begin(kActions), std::end(kActions),
                                   [&](const ActionName& a) { return a.name == words[0]; });
  if (action == std::end(kActions)) return {{}, "unknown action '" + words[0] + "'"};
  options.action = action->action;
  // Only send keeps its words; for the other actions they are only counted, so that CheckForAction
  // can refuse them.
  if (options.action == CtlAction::kSend) options.commands.assign(words.begin() + 1, words.end());
  parsed.usage_error = CheckForAction(options, port->count() > 0, words.size() - 1);
  return parsed;
}

}  // namespace orvane
