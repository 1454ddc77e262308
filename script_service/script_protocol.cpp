/*
 * Checks a script's request line before it may reach the unit, and builds the one-line answers
 * sent back; only a data reply carries reply text, escaped so that it cannot break the line
 * protocol.
 */
#include "script_service/script_protocol.h"

#include <algorithm>

#include "base/escaped_bytes.h"
#include "link/command_exchange.h"
#include "link/command_set.h"

namespace orvane {

std::optional<std::string_view> ScriptRequestError(std::string_view line) {
  // The checks run in order and the first that fails names the reason: an overlong line of control
  // bytes is reported as too long.
  if (line.empty()) return "empty request";
  if (line.size() > CommandExchange::kMaxCommandLength) return kScriptErrorTooLong;
  const bool printable = std::ranges::all_of(line, [](char c) { return c >= 0x20 && c < 0x7f; });
  if (!printable) return "bytes outside printable ASCII";
  if (RoleOfCommand(line) == CommandRole::kSession) return "the panel owns the session";
  return std::nullopt;
}

std::string ScriptErrorAnswer(std::string_view reason) { return "ERROR " + std::string(reason); }

std::string ScriptReplyAnswer(ReplyCode code, std::string_view reply_text) {
  std::string answer(ReplyCodeText(code));
  if (code == RC_DATA) {
    // Appended piece by piece: g++ 12 at -O3 takes `" " + std::string` for an overlapping copy.
    answer += ' ';
    answer += EscapeBytes(reply_text);
  }
  return answer;
}

}  // namespace orvane
