#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orvane_version.h"

namespace orvane {

inline constexpr std::string_view kPanelVersion = kOrvaneVersion;
extern const std::string_view kPanelUsage;

struct PanelOptions {
  // A simulated unit on a pseudo-terminal, listed first.
  bool simulate = false;
  // Device paths listed before the ports found, in the order given.
  std::vector<std::string> ports;
  // A file that every attempt of every exchange is appended to; none when empty.
  std::string transcript;
  bool help = false;
  bool version = false;
};

struct ParsedPanelArgs {
  PanelOptions options;
  // Empty unless the command line is unusable.
  std::string error;
};

// args are the arguments after the program name.
ParsedPanelArgs ParsePanelArgs(std::span<const std::string> args);

// What needs no window: a wrong command line told on standard error, --help and --version
// answered on standard output. The status to end with then, or nothing when the panel runs.
std::optional<int> AnswerWithoutTheWindow(const ParsedPanelArgs& parsed);

}  // namespace orvane
