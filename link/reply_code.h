#pragma once

#include <cstdint>
#include <string_view>

namespace orvane {

// The result of one exchange with the unit.
enum ReplyCode : std::uint8_t {
  RC_ACK = 1,
  RC_REFUSED = 2,
  RC_DATA = 3,
  RC_NO_RESPONSE = 39,
  // Only the starting value of the classification: a complete line is always one of the
  // first three.
  RC_UNRECOGNISED = 40,
};

struct ReplyCodeName {
  ReplyCode code;
  std::string_view name;
};

inline constexpr ReplyCodeName kReplyCodeNames[] = {
    {RC_ACK, "ACK"},
    {RC_REFUSED, "REFUSED"},
    {RC_DATA, "DATA"},
    {RC_NO_RESPONSE, "NO_RESPONSE"},
    {RC_UNRECOGNISED, "UNRECOGNISED"},
};

constexpr std::string_view ReplyCodeText(ReplyCode code) {
  for (const auto& entry : kReplyCodeNames) {
    if (entry.code == code) return entry.name;
  }
  return "UNKNOWN";
}

}  // namespace orvane
