#pragma once

#include <ostream>

#include "tools/ctl_options.h"

namespace orvane {

// Carries out one parsed command line (not kHelp or kVersion) and returns its exit code. Replies
// go to `out`, everything the operator must act on to `err`.
int RunCtl(const CtlOptions& options, std::ostream& out, std::ostream& err);

}  // namespace orvane
