#pragma once

#include <cstddef>
#include <string_view>

#include "link/command_exchange.h"

namespace orvane {

// The last reply as it came, without its carriage return: it may hold zero bytes of its own,
// so its length comes from the exchange, not from the text's end. Empty before any reply.
inline std::string_view ReplyBytes(const CommandExchange& exchange) {
  if (exchange.m_nReplyLen == 0) return {};
  return {exchange.m_szReply, static_cast<std::size_t>(exchange.m_nReplyLen - 1)};
}

}  // namespace orvane
