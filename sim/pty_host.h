#pragma once

#include <string>

#include "base/exit_code.h"
#include "sim/unit_line.h"
#include "sim/unit_model.h"

namespace orvane {

struct HostOptions {
  // Where a symbolic link to the device goes; empty for none.
  std::string link_path;
  // The traffic on the line goes to standard error.
  bool log = false;
  // Live control lines come from standard input, whose end stops the host. Off, standard input
  // is never read, which suits a host started in the background.
  bool read_stdin = true;
};

// Puts the unit on a new pseudo-terminal and serves it on real monotonic time until SIGINT,
// SIGTERM or SIGHUP, the control line "quit" or "hangup", or the end of standard input. The
// device's path is the first line on standard output. Returns the exit code.
int RunPtyHost(UnitModel& model, UnitLine& line, const HostOptions& options);

class PseudoTerminal;

// Serves the unit on a pseudo-terminal already open until stop_fd becomes readable, or until
// a control line from control_fd (-1: none) or its end stops it. For hosts that provide the
// terminal and the way to stop themselves. Returns the exit code.
int ServePty(UnitModel& model, UnitLine& line, PseudoTerminal& pty, int stop_fd, int control_fd,
             bool log);

}  // namespace orvane
