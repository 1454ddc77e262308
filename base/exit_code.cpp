/*
 * Prints the name, the message and a --help hint on standard error, then returns kExitUsage; the
 * %.*s widths let unterminated views print.
 */
#include "base/exit_code.h"

#include <cstdio>

namespace orvane {

int ReportUsageError(std::string_view program, std::string_view message) {
  std::fprintf(stderr, "%.*s: %.*s\nTry '%.*s --help'.\n", static_cast<int>(program.size()),
               program.data(), static_cast<int>(message.size()), message.data(),
               static_cast<int>(program.size()), program.data());
  return kExitUsage;
}

}  // namespace orvane
