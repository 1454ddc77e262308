#include "base/command_line.h"

#include <algorithm>
#include <vector>

namespace orvane {

std::string ParseCommandLine(CLI::App& app, std::span<const std::string> args) {
  // Left over words are listed here, in the order given (CLI11's own message lists them
  // backwards).
  app.allow_extras();
  try {
    app.parse(std::vector<std::string>(args.rbegin(), args.rend()));  // CLI11 reads from the back
  } catch (const CLI::ParseError& error) {
    return error.what();
  }
  std::vector<std::string> extras = app.remaining();
  // They include the "--" that ends the options, when one was given.
  if (extras.size() > app.remaining_size()) extras.erase(std::ranges::find(extras, "--"));
  if (extras.empty()) return "";
  std::string message = extras.size() == 1 ? "The following argument was not expected:"
                                           : "The following arguments were not expected:";
  for (const auto& extra : extras) message += " " + extra;
  return message;
}

CLI::Validator PathValue(const std::string& what) {
  return CLI::Validator(
      [what](const std::string& value) {
        return value.empty() || value.front() == '-' ? "needs a " + what : std::string();
      },
      "");  // no more words beside the option's name in messages
}

}  // namespace orvane
