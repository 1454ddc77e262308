/*
 * Logs the line's traffic as text: commands whole, reply bytes gathered until their carriage
 * return, each line flushed at once so the log keeps pace with the line.
 */
#include "sim/traffic_log.h"

namespace orvane {

namespace {

std::string Visible(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // The backslash itself is escaped, so data that holds a backslash and an x cannot pass for an
    // escaped byte.
    if (byte >= 0x20 && byte < 0x7f && c != '\\') {
      text.push_back(c);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      text += escaped;
    }
  }
  return text;
}

}  // namespace

void TrafficLog::Command(std::string_view command) {
  std::fprintf(to_, "> %s\n", Visible(command).c_str());
  std::fflush(to_);
}

void TrafficLog::Output(std::string_view bytes) {
  for (const char c : bytes) {
    if (c != '\r') {
      reply_.push_back(c);
      continue;
    }
    std::fprintf(to_, "< %s\n", Visible(reply_).c_str());
    std::fflush(to_);
    reply_.clear();
  }
}

}  // namespace orvane
