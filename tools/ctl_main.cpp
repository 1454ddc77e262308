/*
 * Parses orvane-ctl's command line and answers a usage error, --help or --version at once;
 * otherwise it hands the options to RunCtl, whose value becomes the exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "base/exit_code.h"
#include "link/held_ports.h"
#include "orvane_version.h"
#include "tools/ctl_options.h"
#include "tools/ctl_run.h"

int main(int argc, char** argv) {
  // Turns what one command got into a CtlReply, either from a serial exchange's reply code or from
  // an answer line of the panel's control socket, and spells a status value out as one labelled
  // line for each status bit.
  const orvane::ParsedCtlArgs parsed =
      orvane::ParseCtlArgs(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.usage_error.empty())
    return orvane::ReportUsageError("orvane-ctl", parsed.usage_error);
  if (parsed.options.action == orvane::CtlAction::kHelp) {
    std::cout << orvane::kCtlHelp;
    return orvane::kExitOk;
  }
  if (parsed.options.action == orvane::CtlAction::kVersion) {
    std::cout << "orvane-ctl " << orvane::kOrvaneVersion << '\n';
    return orvane::kExitOk;
  }
  // Reached only on the path that goes on to RunCtl, after help and version have returned.
  orvane::ReleaseHeldPortsOnSignals();
  return orvane::RunCtl(parsed.options, std::cout, std::cerr);
}
