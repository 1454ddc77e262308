#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "link/reply_code.h"

namespace orvane {

// Who asked for a command: the operator at the panel (or at orvane-ctl), or a script.
enum class CommandClient { kOperator, kScript };

constexpr std::string_view CommandClientText(CommandClient client) {
  return client == CommandClient::kScript ? "script" : "operator";
}

// One attempt of an exchange, as the exchange saw it. The views are valid only during the call
// that reports it.
struct ExchangeAttempt {
  CommandClient client;
  int number;                 // 1 to CommandExchange::kAttempts
  std::string_view command;   // as it went out, without its carriage return
  bool sent;                  // every byte of the command went out within the send budget
  ReplyCode code;             // RC_NO_RESPONSE unless a complete line arrived
  std::string_view received;  // every byte this attempt read, line feeds and all, up to a limit
  std::size_t not_kept;       // bytes read beyond that limit

  bool TimedOut() const { return sent && code == RC_NO_RESPONSE; }
};

using AttemptObserver = std::function<void(const ExchangeAttempt&)>;

// The wait before an exchange's first attempt while the unit may still send the replies it owes
// to attempts of the exchange before, which timed out: what arrived meanwhile was dropped. The
// views are valid only during the call that reports it.
struct OwedReplyWait {
  CommandClient client;
  // The command that waited to go out, without its carriage return; empty for the wait before
  // a program lets go of the port.
  std::string_view command;
  std::int64_t waited_ms;    // from the wait's start to its end
  std::string_view dropped;  // every byte that arrived meanwhile, up to a limit
  std::size_t not_kept;      // bytes dropped beyond that limit
};

using OwedWaitObserver = std::function<void(const OwedReplyWait&)>;

}  // namespace orvane
