#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "base/clock.h"
#include "link/exchange_attempt.h"
#include "link/reply_code.h"
#include "link/serial_port.h"

namespace orvane {

// A reply's text read as one to four decimal digits, or CommandExchange::kNotANumber.
int ParseReplyNumber(std::string_view text);

// One command/reply conversation with the unit: the command and a carriage return go out byte
// by byte, one line ending in a carriage return comes back. The protocol has no sequence
// numbers. A reply that arrives after its attempt timed out is read as the answer to the
// repeated command, so the receive queue is left alone between attempts; whatever is still
// waiting there when a new exchange starts belongs to an earlier command and is dropped, so
// that one late reply cannot put every later exchange one reply behind.
class CommandExchange {
 public:
  static constexpr int kAttempts = 5;
  static constexpr int kSendBudgetMs = 200;
  static constexpr int kReceiveWindowMs = 500;
  static constexpr int kMaxCommandLength = 47;
  // ParseNumber's results: a number of one to four digits, or none.
  static constexpr int kLargestNumber = 9999;
  static constexpr int kNotANumber = 0xFFFF;

  CommandExchange(CSerialPort& port, Clock& clock) : port_(port), clock_(clock) {}

  // Told of every attempt as it ends: answered, timed out, or not sent.
  void SetAttemptObserver(AttemptObserver observer) { observer_ = std::move(observer); }
  // Who asks for the commands from now on; the observer is told with each attempt.
  void SetClient(CommandClient client) { client_ = client; }

  // Texts longer than kMaxCommandLength are cut there, as is a text at a zero byte.
  ReplyCode SendCommand(std::string_view text);
  // The last reply read as one to four decimal digits, or kNotANumber.
  int ParseNumber() const;
  const char* ReplyText() const { return m_szReply; }

  char m_szCommand[50] = {};
  char m_szReply[149] = {};
  std::uint8_t m_nReplyLen = 0;
  ReplyCode m_nReplyCode = RC_NO_RESPONSE;

 private:
  enum class State { kSend, kReceive, kClassify };

  void BuildCommand(std::string_view text);
  bool SendOnce();
  // Returns true when a complete line arrived within the window.
  bool ReceiveOnce();
  void ClassifyReply();
  void ReportAttempt(int number, bool sent);

  // Enough for all that a 9600 baud line carries in one receive window; only a faster device
  // can send more, and what it sends beyond this is counted, not kept.
  static constexpr std::size_t kKeptBytes = 512;

  CSerialPort& port_;
  Clock& clock_;
  AttemptObserver observer_;
  CommandClient client_ = CommandClient::kOperator;
  // What the current attempt has read, as it came off the line, for the observer.
  std::array<char, kKeptBytes> received_{};
  std::size_t received_count_ = 0;
};

}  // namespace orvane
