/*
 * Starts the unit simulator. It parses the arguments into the model and the line's fault settings,
 * prints usage or the version when asked, and otherwise hands the model and line to RunPtyHost,
 * whose result becomes the exit code.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "base/exit_code.h"
#include "orvane_version.h"
#include "sim/pty_host.h"
#include "sim/unit_line.h"
#include "sim/unit_model.h"
#include "sim/unitsim_options.h"

int main(int argc, char** argv) {
  orvane::UnitModel model;
  orvane::UnitLine line(model);
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Parsing writes into the model and into line.Faults(), so both must exist before this call.
  const orvane::UnitsimStart start = orvane::ParseUnitsimArgs(args, model, line.Faults());
  // An argument error is checked first, so it wins over a help or version request.
  if (!start.error.empty()) return orvane::ReportUsageError("orvane-unitsim", start.error);
  if (start.help) {
    std::fwrite(orvane::kUnitsimUsage.data(), 1, orvane::kUnitsimUsage.size(), stdout);
    return orvane::kExitOk;
  }
  if (start.version) {
    std::printf("orvane-unitsim %.*s\n", static_cast<int>(orvane::kOrvaneVersion.size()),
                orvane::kOrvaneVersion.data());
    return orvane::kExitOk;
  }
  return orvane::RunPtyHost(model, line, start.host);
}
