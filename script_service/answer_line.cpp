/*
 * Splits one newline-ended panel answer off a buffer that the caller's callback keeps filling, and
 * words the failure for an answer that does not come in time.
 */
#include "script_service/answer_line.h"

#include "script_service/panel_client.h"

namespace orvane {

std::optional<std::string> ReadAnswerLine(std::string& pending, std::string& failure,
                                          const std::function<bool()>& read_more) {
  for (;;) {
    if (const std::size_t end = pending.find('\n'); end != std::string::npos) {
      std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      return line;
    }
    // Checked only when no line feed is there, so a buffer already past the limit that holds a
    // whole line still yields it.
    if (pending.size() > PanelClient::kMaxAnswerLength) {
      failure = "the panel's answer is longer than " +
                std::to_string(PanelClient::kMaxAnswerLength) + " bytes";
      return std::nullopt;
    }
    if (!read_more()) return std::nullopt;
  }
}

std::string AnswerTimedOut() {
  return "the panel did not answer within " + std::to_string(PanelClient::kAnswerTimeoutSeconds) +
         " s";
}

}  // namespace orvane
