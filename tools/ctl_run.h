#pragma once

#include <ostream>

#include "tools/ctl_options.h"

namespace orvane {

// Carries out one parsed command line (not kHelp or kVersion) and returns its exit code. Replies
// go to `out`, everything the operator must act on to `err`. A --port that is no port on this
// system (link/port_name.h: on Windows, COM1 to COM255 or SIM) ends it with kCtlPortFailed.
int RunCtl(const CtlOptions& given, std::ostream& out, std::ostream& err);

}  // namespace orvane
