#include "tools/ctl_run.h"

#include <memory>
#include <optional>
#include <string_view>

#include "link/clock.h"
#include "link/command_exchange.h"
#include "link/command_set.h"
#include "link/exit_code.h"
#include "link/port_discovery.h"
#include "link/serial_port.h"
#include "link/system_serial_device.h"
#include "link/transcript.h"
#include "link/wall_clock.h"
#include "tools/ctl_format.h"
#include "tools/stderr_message_boxes.h"

namespace orvane {

namespace {

int ListPorts(std::ostream& out) {
  for (const auto& port : FindSerialPorts()) out << port.path << '\t' << port.description << '\n';
  return kExitOk;
}

// The same steps as the panel's Connect, so the console sees the line exactly as it does.
bool OpenLikeConnect(CSerialPort& port, const std::string& path, std::ostream& err) {
  if (!port.OpenPort(path)) {
    err << "orvane-ctl: " << port.LastOpenDetail() << '\n';
    return false;
  }
  if (!port.ApplySettings() || !port.ApplyTimeouts()) {
    err << "orvane-ctl: " << path << " cannot be set to the unit's line format\n";
    return false;
  }
  port.Purge();
  return true;
}

std::string_view ReplyBytes(const CommandExchange& exchange) {
  // The reply may hold zero bytes of its own, so its length comes from the exchange.
  return {exchange.m_szReply, static_cast<std::size_t>(exchange.m_nReplyLen - 1)};
}

ReplyCode SendAndPrint(CommandExchange& exchange, const std::string& command, std::ostream& out) {
  const ReplyCode code = exchange.SendCommand(command);
  const std::string_view text = code == RC_DATA ? ReplyBytes(exchange) : std::string_view();
  out << ReplyLine(command, code, text) << std::endl;
  return code;
}

int SendAll(CommandExchange& exchange, const std::vector<std::string>& commands,
            std::ostream& out) {
  for (const auto& command : commands) {
    if (SendAndPrint(exchange, command, out) == RC_NO_RESPONSE) return kCtlNoResponse;
  }
  return kExitOk;
}

int ShowStatus(CommandExchange& exchange, std::ostream& out, std::ostream& err) {
  const ReplyCode code = exchange.SendCommand(kCmdStatus);
  const int status = code == RC_DATA ? exchange.ParseNumber() : CommandExchange::kNotANumber;
  if (status != CommandExchange::kNotANumber) {
    for (const auto& line : StatusLines(status)) out << line << '\n';
    return kExitOk;
  }
  const std::string_view text = code == RC_DATA ? ReplyBytes(exchange) : std::string_view();
  out << ReplyLine(kCmdStatus, code, text) << std::endl;
  if (code == RC_NO_RESPONSE) return kCtlNoResponse;
  err << "orvane-ctl: the status reply is not a number of 1 to 4 digits\n";
  return kCtlUnusableStatus;
}

}  // namespace

int RunCtl(const CtlOptions& options, std::ostream& out, std::ostream& err) {
  if (options.action == CtlAction::kPorts) return ListPorts(out);

  SystemWallClock wall_clock;
  std::optional<Transcript> transcript;
  if (!options.transcript.empty()) {
    transcript.emplace(options.transcript, wall_clock, "orvane-ctl", err);
  }
  const std::unique_ptr<SerialDevice> device = MakeSystemSerialDevice();
  StderrMessageBoxes boxes(err);
  CSerialPort port(*device, boxes);
  if (!OpenLikeConnect(port, options.port, err)) return kCtlPortFailed;
  SteadyClock clock;
  CommandExchange exchange(port, clock);
  if (transcript) {
    exchange.SetAttemptObserver(
        [&transcript](const ExchangeAttempt& attempt) { transcript->Record(attempt); });
  }
  const int result = options.action == CtlAction::kStatus
                         ? ShowStatus(exchange, out, err)
                         : SendAll(exchange, options.commands, out);
  port.ClosePort();
  return result;
}

}  // namespace orvane
