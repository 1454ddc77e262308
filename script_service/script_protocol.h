#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "link/reply_code.h"

namespace orvane {

// The line protocol of the panel's control socket: one request a line, a command of the unit;
// one answer a line, in orvane-ctl's words: ACK, REFUSED, DATA text, NO_RESPONSE, or
// ERROR reason for a request the panel does not send.

inline constexpr std::string_view kScriptErrorBusy = "busy";
inline constexpr std::string_view kScriptErrorTooLong = "request over 47 characters";
inline constexpr std::string_view kScriptErrorSessionEnded = "session ended";
inline constexpr std::string_view kScriptErrorCountdown = "an exposure is counting down";

// Why a request line is not sent as it stands, whatever the panel's state: empty, over 47
// characters, bytes outside printable ASCII, or a session command, which the panel owns.
std::optional<std::string_view> ScriptRequestError(std::string_view line);

// "ERROR reason".
std::string ScriptErrorAnswer(std::string_view reason);
// "ACK", "REFUSED", "NO_RESPONSE", or "DATA " and the reply with every byte outside printable
// ASCII escaped, so that an answer is always one line.
std::string ScriptReplyAnswer(ReplyCode code, std::string_view reply_text);

}  // namespace orvane
