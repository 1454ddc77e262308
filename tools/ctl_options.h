#pragma once

#include <string>
#include <vector>

namespace orvane {

enum class CtlAction { kHelp, kVersion, kPorts, kSend, kStatus, kSocket };

struct CtlOptions {
  CtlAction action = CtlAction::kHelp;
  std::string port;
  // Open the port here even when a running panel holds it and shares it.
  bool direct = false;
  std::vector<std::string> commands;  // for kSend, in the order given
  std::string transcript;             // the file each attempt is appended to; none when empty
};

struct ParsedCtlArgs {
  CtlOptions options;
  std::string usage_error;  // empty when the command line is usable
};

// args are the arguments after the program name.
ParsedCtlArgs ParseCtlArgs(const std::vector<std::string>& args);

extern const char kCtlHelp[];

}  // namespace orvane
