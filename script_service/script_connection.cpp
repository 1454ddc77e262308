#include "script_service/script_connection.h"

#include <utility>

namespace orvane {

std::size_t ScriptConnection::InputRoom() const {
  return input_.size() < ControlSocketServer::kInputBufferBytes
             ? ControlSocketServer::kInputBufferBytes - input_.size()
             : 0;
}

std::optional<ScriptLine> ScriptConnection::TakeLine(ScriptClientId id) {
  constexpr std::size_t kMaxLine = ControlSocketServer::kMaxLine;
  if (awaiting_answer_) return std::nullopt;
  if (discarding_) {
    const std::size_t end = input_.find('\n');
    if (end == std::string::npos) {
      input_.clear();
      return std::nullopt;
    }
    input_.erase(0, end + 1);
    discarding_ = false;
  }
  const std::size_t end = input_.find('\n');
  std::string text;
  bool too_long = false;
  if (end != std::string::npos) {
    text = input_.substr(0, end);
    input_.erase(0, end + 1);
    if (text.ends_with('\r')) text.pop_back();
    too_long = text.size() > kMaxLine;
  } else if (hung_up_ && !input_.empty()) {
    // The last line of a client that has finished sending needs no line end.
    text = std::exchange(input_, {});
    too_long = text.size() > kMaxLine;
  } else if (input_.size() > kMaxLine + 1) {
    // Past the longest command and its carriage return without a line end: answered now, and
    // the line's rest is dropped as it comes.
    text = std::exchange(input_, {});
    discarding_ = true;
    too_long = true;
  } else {
    return std::nullopt;
  }
  if (too_long) text.resize(kMaxLine);
  awaiting_answer_ = true;
  return ScriptLine{id, std::move(text), too_long};
}

void ScriptConnection::QueueAnswer(std::string_view answer) {
  awaiting_answer_ = false;
  output_.append(answer);
  output_ += '\n';
}

bool ScriptConnection::AnswersPiledUp(std::size_t in_flight) const {
  return output_.size() + in_flight > ControlSocketServer::kOutputBufferBytes;
}

bool ScriptConnection::Finished() const {
  const bool line_waiting = !discarding_ && !input_.empty();
  return hung_up_ && !awaiting_answer_ && !line_waiting && output_.empty();
}

}  // namespace orvane
