#pragma once

#include <cstdint>
#include <functional>

#include "link/clock.h"
#include "link/reply_code.h"
#include "link/serial_port.h"

namespace orvane {

// One command/reply conversation with the unit: the command and a carriage return go out byte
// by byte, one line ending in a carriage return comes back. The protocol has no sequence
// numbers, so a reply that arrives after its attempt timed out is read as the answer to
// whatever is sent next; the receive queue is deliberately left alone between attempts.
class CommandExchange {
 public:
  static constexpr int kAttempts = 5;
  static constexpr int kSendBudgetMs = 200;
  static constexpr int kReceiveWindowMs = 500;
  static constexpr int kMaxCommandLength = 47;
  static constexpr int kNotANumber = 0xFFFF;

  CommandExchange(CSerialPort& port, Clock& clock) : port_(port), clock_(clock) {}

  // Called after every attempt whose receive window ran out; the dialog takes the lost time
  // off a running exposure countdown there.
  void SetAttemptTimeoutListener(std::function<void()> listener) {
    on_attempt_timeout_ = std::move(listener);
  }

  // Texts longer than kMaxCommandLength are cut there.
  ReplyCode SendCommand(const char* text);
  // The last reply read as one to four decimal digits, or kNotANumber.
  int ParseNumber() const;
  const char* ReplyText() const { return m_szReply; }

  char m_szCommand[50] = {};
  char m_szReply[149] = {};
  std::uint8_t m_nReplyLen = 0;
  ReplyCode m_nReplyCode = RC_NO_RESPONSE;

 private:
  enum class State { kSend, kReceive, kClassify };

  void BuildCommand(const char* text);
  bool SendOnce();
  // Returns true when a complete line arrived within the window.
  bool ReceiveOnce();
  void ClassifyReply();

  CSerialPort& port_;
  Clock& clock_;
  std::function<void()> on_attempt_timeout_;
};

}  // namespace orvane
