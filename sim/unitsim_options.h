#pragma once

#include <span>
#include <string>
#include <string_view>

#include "sim/pty_host.h"
#include "sim/unit_line.h"
#include "sim/unit_model.h"

namespace orvane {

extern const std::string_view kUnitsimUsage;

struct UnitsimStart {
  HostOptions host;
  bool help = false;
  bool version = false;
  // Empty unless the command line is unusable.
  std::string error;
};

// Reads the command line (without the program name). The unit's settings among the flags are
// applied to model and faults at once, in the order given.
UnitsimStart ParseUnitsimArgs(std::span<const std::string> args, UnitModel& model,
                              LineFaults& faults);

}  // namespace orvane
