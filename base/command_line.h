#pragma once

#include <CLI/CLI.hpp>
#include <span>
#include <string>

// The three programs read their command lines alike, with CLI11. Here rather than beside the
// programs because this is the one layer that all of them may include.

namespace orvane {

// Reads args (without the program's name) into the variables that app's options are bound to.
// Returns what is wrong with them in CLI11's words, words left over listed in the order given;
// empty when nothing is. CLI11 reports errors by throwing: no exception leaves this function.
std::string ParseCommandLine(CLI::App& app, std::span<const std::string> args);

// A check for an option whose value is a path ("needs a " + what). It refuses an empty value,
// and one that starts with a dash: that is the next option, taken when the value is missing
// ("--port --simulate", or "--port= --simulate" from a script's empty variable).
CLI::Validator PathValue(const std::string& what);

}  // namespace orvane
