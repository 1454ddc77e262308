#include "tools/ctl_run.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/exit_code.h"
#include "base/wall_clock.h"
#include "link/command_exchange.h"
#include "link/command_set.h"
#include "link/port_discovery.h"
#include "link/port_name.h"
#include "link/reply_bytes.h"
#include "link/serial_device.h"
#include "link/serial_port.h"
#include "link/transcript.h"
#include "script_service/panel_client.h"
#include "tools/ctl_format.h"

namespace orvane {

namespace {

int ListPorts(std::ostream& out) {
  for (const auto& port : FindSerialPorts().ports)
    out << port.path << '\t' << port.description << '\n';
  return kExitOk;
}

// A script that is told the path need not know where the user's runtime area is.
int ShowSocket(const std::string& device, std::ostream& out, std::ostream& err) {
  std::string failure;
  std::string passed_over;
  const std::unique_ptr<PanelClient> panel = PanelClient::Connect(device, failure, passed_over);
  if (panel) {
    out << panel->Address() << '\n';
    return kExitOk;
  }
  if (failure.empty()) failure = passed_over;
  err << "orvane-ctl: " << (failure.empty() ? "no panel serves " + device + " to scripts" : failure)
      << '\n';
  return kCtlNoResponse;
}

// The same steps as the panel's Connect, so the console sees the line exactly as it does.
bool OpenLikeConnect(CSerialPort& port, const std::string& path, std::ostream& err) {
  if (!port.OpenPort(path)) {
    err << "orvane-ctl: " << port.LastOpenDetail() << '\n';
    return false;
  }
  if (!port.ApplySettings() || !port.ApplyTimeouts()) {
    // The panel's box for the step, as a line, then what it means here.
    if (const auto message = MessageOfFailedStep(*port.FailedStep())) {
      err << "orvane-ctl: " << message->caption << ": " << message->text << '\n';
    }
    err << "orvane-ctl: " << path << " cannot be set to the unit's line format\n";
    return false;
  }
  port.Purge();
  return true;
}

// Sends one command, to the unit or through the panel.
using SendOne = std::function<CtlReply(std::string_view command)>;

// Prints what the command got and returns the exit status it calls for; kExitOk when the
// next command may follow.
int Report(std::string_view command, const CtlReply& reply, std::ostream& out, std::ostream& err) {
  if (reply.kind == CtlReply::Kind::kPanelFailed) {
    err << "orvane-ctl: " << reply.words << '\n';
    return kCtlNoResponse;
  }
  out << EscapeBytes(command) << ' ' << reply.words << std::endl;
  switch (reply.kind) {
    case CtlReply::Kind::kNoResponse:
      return kCtlNoResponse;
    case CtlReply::Kind::kPanelRefused:
      return kCtlPanelRefused;
    case CtlReply::Kind::kAnswered:
    case CtlReply::Kind::kPanelFailed:
      break;
  }
  return kExitOk;
}

int SendAll(const SendOne& send, const std::vector<std::string>& commands, std::ostream& out,
            std::ostream& err) {
  for (const auto& command : commands) {
    if (const int result = Report(command, send(command), out, err); result != kExitOk) {
      return result;
    }
  }
  return kExitOk;
}

int ShowStatus(const SendOne& send, std::ostream& out, std::ostream& err) {
  const CtlReply reply = send(kCmdStatus);
  const int status = reply.kind == CtlReply::Kind::kAnswered ? ParseReplyNumber(reply.data)
                                                             : CommandExchange::kNotANumber;
  if (status != CommandExchange::kNotANumber) {
    for (const auto& line : StatusLines(status)) out << line << '\n';
    return kExitOk;
  }
  if (const int result = Report(kCmdStatus, reply, out, err); result != kExitOk) return result;
  err << "orvane-ctl: the status reply is not a number of 1 to 4 digits\n";
  return kCtlUnusableStatus;
}

int Run(const CtlOptions& options, const SendOne& send, std::ostream& out, std::ostream& err) {
  return options.action == CtlAction::kStatus ? ShowStatus(send, out, err)
                                              : SendAll(send, options.commands, out, err);
}

int RunThroughPanel(const CtlOptions& options, PanelClient& panel, std::ostream& out,
                    std::ostream& err) {
  err << "orvane-ctl: through the panel that holds " << options.port << " (pid " << panel.Pid()
      << ")\n";
  return Run(
      options,
      [&](std::string_view command) {
        std::string failure;
        const std::optional<std::string> answer = panel.Ask(command, failure);
        return answer ? ReplyFromPanel(*answer)
                      : CtlReply{CtlReply::Kind::kPanelFailed, failure, {}};
      },
      out, err);
}

int RunDirect(const CtlOptions& options, std::ostream& out, std::ostream& err) {
  SystemWallClock wall_clock;
  std::optional<Transcript> transcript;
  if (!options.transcript.empty()) {
    transcript.emplace(options.transcript, wall_clock, "orvane-ctl", err);
  }
  const std::unique_ptr<SerialDevice> device = MakeSystemSerialDevice();
  CSerialPort port(*device);
  if (!OpenLikeConnect(port, options.port, err)) return kCtlPortFailed;
  SteadyClock clock;
  CommandExchange exchange(port, clock);
  if (transcript) {
    exchange.SetAttemptObserver(
        [&transcript](const ExchangeAttempt& attempt) { transcript->Record(attempt); });
    exchange.SetOwedWaitObserver(
        [&transcript](const OwedReplyWait& wait) { transcript->Record(wait); });
  }
  const int result = Run(
      options,
      [&](std::string_view command) {
        const ReplyCode code = exchange.SendCommand(command);
        return ReplyFromUnit(code, code == RC_DATA ? ReplyBytes(exchange) : std::string_view());
      },
      out, err);
  exchange.LetGoOfPort();
  return result;
}

}  // namespace

int RunCtl(const CtlOptions& given, std::ostream& out, std::ostream& err) {
  if (given.action == CtlAction::kPorts) return ListPorts(out);
  // On Windows a name that is no port (COM1 to COM255, or SIM) names neither a pipe nor a
  // device; the port goes on in its canonical form ("com3" as COM3).
  std::string why;
  const std::optional<std::string> port = SystemPortName(given.port, why);
  if (!port) {
    err << "orvane-ctl: " << why << '\n';
    return kCtlPortFailed;
  }
  CtlOptions options = given;
  options.port = *port;
  if (options.action == CtlAction::kSocket) return ShowSocket(options.port, out, err);
  if (!options.direct) {
    // The panel that holds the port shares it; without one, the port is opened here.
    std::string failure;
    std::string passed_over;
    if (const auto panel = PanelClient::Connect(options.port, failure, passed_over)) {
      return RunThroughPanel(options, *panel, out, err);
    }
    // A socket that is there but takes no connection is a panel that hangs with the port:
    // opening the port here could only find it held.
    if (!failure.empty()) {
      err << "orvane-ctl: " << failure << '\n';
      return kCtlNoResponse;
    }
    // Another user's: said, and the port is tried as if there were none.
    if (!passed_over.empty()) err << "orvane-ctl: " << passed_over << '\n';
  }
  return RunDirect(options, out, err);
}

}  // namespace orvane
