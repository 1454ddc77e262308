#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/unit_line.h"
#include "sim/unit_model.h"

namespace orvane {

// The faults and conditions of the simulated unit, by the names used both for start flags and
// for lines typed while it runs: "delay 50", "refuse bb", "answer uu 12345", "alarm on".
enum class SettingResult { kApplied, kUnknown, kBadValue };

// words: the setting's name followed by its arguments. Nothing changes unless it is applied.
SettingResult ApplySetting(std::span<const std::string> words, UnitModel& model,
                           LineFaults& faults);

// Splits a typed line into at most three words: the name, the first argument, and the rest of
// the line after one blank, kept whole since an answer's text may hold blanks. A rest in double
// quotes loses them, so that an empty answer (an acknowledgement) can be typed as "". Blanks at
// the end of the line are dropped.
std::vector<std::string> SplitControlLine(std::string_view line);

}  // namespace orvane
