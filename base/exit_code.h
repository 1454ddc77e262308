#pragma once

#include <string_view>

// How the three programs end. They share it so that a script reads every one of them alike;
// each program's --help lists the statuses it uses.

namespace orvane {

enum ExitCode : int {
  kExitOk = 0,
  // orvane-ctl
  kCtlUnusableStatus = 1,  // "status": answered, but not with a number
  kCtlPortFailed = 2,      // the port could not be opened or configured
  kCtlNoResponse = 3,      // a command got no answer; later commands were not sent
  kCtlPanelRefused = 4,    // the panel that holds the port would not send a command
  // orvane-unitsim, and the panel's --simulate: no pseudo-terminal or link for the simulated
  // unit, or its line failed while it ran
  kExitSimulatedUnitFailed = 1,
  // OrvaneGUIV2: no display to draw on (as sysexits' EX_UNAVAILABLE)
  kExitNoDisplay = 69,
  kExitUsage = 64,  // the command line is wrong (as sysexits' EX_USAGE)
};

// Prints the one form of a refused command line on standard error: the program's name, what
// is wrong, and where to read more. Returns kExitUsage.
int ReportUsageError(std::string_view program, std::string_view message);

}  // namespace orvane
