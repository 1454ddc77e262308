#include "tools/ctl_format.h"

#include "link/escaped_bytes.h"
#include "link/status_bits.h"

namespace orvane {

std::string ReplyLine(std::string_view command, ReplyCode code, std::string_view reply_text) {
  std::string line = EscapeBytes(command);
  line += ' ';
  line += ReplyCodeText(code);
  if (code == RC_DATA) {
    line += ' ';
    line += EscapeBytes(reply_text);
  }
  return line;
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
