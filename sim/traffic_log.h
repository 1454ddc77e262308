#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace orvane {

// Writes the conversation on the line, one line per command ("> uu") and per reply ("< 19"),
// with bytes outside printable ASCII shown as \xNN, so junk and line feeds stay visible.
class TrafficLog {
 public:
  explicit TrafficLog(std::FILE* to) : to_(to) {}

  void Command(std::string_view command);
  // Reply bytes as they go out; a reply is written when its carriage return has gone.
  void Output(std::string_view bytes);

 private:
  std::FILE* to_;
  std::string reply_;
};

}  // namespace orvane
