#include <iostream>
#include <string>
#include <vector>

#include "link/release_on_signals.h"
#include "orvane_version.h"
#include "tools/ctl_exit_code.h"
#include "tools/ctl_options.h"
#include "tools/ctl_run.h"

int main(int argc, char** argv) {
  const orvane::ParsedCtlArgs parsed =
      orvane::ParseCtlArgs(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.usage_error.empty()) {
    std::cerr << "orvane-ctl: " << parsed.usage_error << "\nTry 'orvane-ctl --help'.\n";
    return orvane::kCtlUsage;
  }
  if (parsed.options.action == orvane::CtlAction::kHelp) {
    std::cout << orvane::kCtlHelp;
    return orvane::kCtlOk;
  }
  if (parsed.options.action == orvane::CtlAction::kVersion) {
    std::cout << "orvane-ctl " << orvane::kOrvaneVersion << '\n';
    return orvane::kCtlOk;
  }
  orvane::ReleaseHeldPortsOnSignals();
  return orvane::RunCtl(parsed.options, std::cout, std::cerr);
}
