#pragma once

#include <string>

#include "sim/unit_model.h"

namespace orvane {

// The unit's state on one line of words NAME=VALUE, for people and scripts:
// "status=18 lamp=on ready=yes shutter=closed timed=no intensity=3 ...".
std::string DescribeUnit(const UnitModel& model);

}  // namespace orvane
