#include "script_service/answer_line.h"

#include "script_service/panel_client.h"

namespace orvane {

AnswerLine TakeAnswerLine(std::string& pending, std::string& line, std::string& failure) {
  if (const std::size_t end = pending.find('\n'); end != std::string::npos) {
    line = pending.substr(0, end);
    pending.erase(0, end + 1);
    return AnswerLine::kWhole;
  }
  if (pending.size() <= PanelClient::kMaxAnswerLength) return AnswerLine::kIncomplete;
  failure = "the panel's answer is longer than " + std::to_string(PanelClient::kMaxAnswerLength) +
            " bytes";
  return AnswerLine::kOverlong;
}

std::string AnswerTimedOut() {
  return "the panel did not answer within " + std::to_string(PanelClient::kAnswerTimeoutSeconds) +
         " s";
}

}  // namespace orvane
