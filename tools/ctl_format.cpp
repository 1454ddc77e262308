#include "tools/ctl_format.h"

#include <algorithm>

#include "base/escaped_bytes.h"
#include "link/status_bits.h"
#include "script_service/script_protocol.h"

namespace orvane {

CtlReply ReplyFromUnit(ReplyCode code, std::string_view reply_bytes) {
  if (code == RC_NO_RESPONSE) return {CtlReply::Kind::kNoResponse, ScriptReplyAnswer(code, {}), {}};
  // Reply bytes are kept only for DATA; the bytes that came with an ACK or REFUSED reach neither
  // the words nor data.
  const std::string_view data = code == RC_DATA ? reply_bytes : std::string_view();
  return {CtlReply::Kind::kAnswered, ScriptReplyAnswer(code, data), std::string(data)};
}

CtlReply ReplyFromPanel(std::string_view answer) {
  constexpr std::string_view kData = "DATA ";
  constexpr std::string_view kError = "ERROR";
  const bool printable =
      std::all_of(answer.begin(), answer.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
  const std::string words(answer);
  if (printable) {
    if (answer == ReplyCodeText(RC_ACK) || answer == ReplyCodeText(RC_REFUSED)) {
      return {CtlReply::Kind::kAnswered, words, {}};
    }
    if (answer == ReplyCodeText(RC_NO_RESPONSE)) return {CtlReply::Kind::kNoResponse, words, {}};
    // "DATA " needs text after it and ERROR needs a space before its reason, so "DATA " alone or
    // "ERRORS" falls through to kPanelFailed, as does any answer with a control or non-ASCII byte.
    if (answer.starts_with(kData) && answer.size() > kData.size()) {
      return {CtlReply::Kind::kAnswered, words, std::string(answer.substr(kData.size()))};
    }
    if (answer == kError || (answer.starts_with(kError) && answer[kError.size()] == ' ')) {
      return {CtlReply::Kind::kPanelRefused, words, {}};
    }
  }
  return {
      CtlReply::Kind::kPanelFailed,
      "the panel answered '" + EscapeBytes(answer) + "', which is no answer of its control socket",
      {}};
}

std::vector<std::string> StatusLines(int status) {
  std::vector<std::string> lines;
  for (const auto& bit : kStatusBits) {
    const std::string_view label = StatusBitSet(status, bit.bit) ? bit.set_label : bit.clear_label;
    lines.push_back(std::string(bit.row) + ": " + std::string(label));
  }
  return lines;
}

}  // namespace orvane
