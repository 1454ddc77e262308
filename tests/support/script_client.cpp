// What a script's end does the same on a socket and on a pipe: the panel's answers cut into
// lines, and whether it has closed the connection.
#include "tests/support/script_client.h"

namespace orvane::test {

std::vector<std::string> ScriptClient::Answers() {
  Receive();
  std::vector<std::string> lines;
  for (std::size_t end; (end = received_.find('\n')) != std::string::npos;) {
    lines.push_back(received_.substr(0, end));
    received_.erase(0, end + 1);
  }
  return lines;
}

bool ScriptClient::ClosedByPanel() {
  Receive();
  return ended_;
}

}  // namespace orvane::test
