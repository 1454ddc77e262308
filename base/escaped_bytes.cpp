/*
 * Escapes each byte by one rule in a single pass: backslash, CR and LF by name, printable ASCII
 * unchanged, and any other byte as two lower-case hex digits, so 0x1b becomes \x1b.
 */
#include "base/escaped_bytes.h"

namespace orvane {

std::string EscapeBytes(std::string_view bytes) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string escaped;
  escaped.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '\r') {
      escaped += "\\r";
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (byte >= 0x20 && byte < 0x7f) {
      escaped += c;
    } else {
      escaped += "\\x";
      escaped += kHexDigits[byte >> 4];
      escaped += kHexDigits[byte & 0x0f];
    }
  }
  return escaped;
}

}  // namespace orvane
