#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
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
// numbers, so a reply can only be told by when it comes. A reply that arrives after its attempt
// timed out is read as the answer to the repeated command, so the receive queue is left alone
// between attempts. A reply owed to an attempt of one exchange is never read by a later one:
// whatever is still waiting when a new exchange starts is dropped, and after an exchange in
// which attempts timed out the next one first waits, dropping what arrives, until the line has
// been quiet for as long as the unit took to answer plus the send budget (at least one
// attempt's span, 700 ms), and at most that long for each attempt that timed out; after an
// exchange that read no line the lag is not known, and one attempt's span has to do. A unit that
// reacts to one command at a time sends its owed replies that far apart; one that reacts to
// each at once, one attempt's span apart. Once a line has ended for each attempt that timed
// out, 200 ms of quiet ends the wait, so that stray bytes cannot hold it to its bound. Exchanges
// after one without a time-out do not wait.
class CommandExchange {
 public:
  static constexpr int kAttempts = 5;
  static constexpr int kSendBudgetMs = 200;
  static constexpr int kReceiveWindowMs = 500;
  static constexpr int kMaxCommandLength = 47;
  // The least quiet a wait for owed replies asks for: one attempt's span.
  static constexpr int kOwedQuietMs = kSendBudgetMs + kReceiveWindowMs;
  // The quiet that ends a wait for owed replies once a line has come for each of them: what
  // can still come then is noise, which must not hold the wait up to its bound.
  static constexpr int kSettledQuietMs = 200;
  // ParseNumber's results: a number of one to four digits, or none.
  static constexpr int kLargestNumber = 9999;
  static constexpr int kNotANumber = 0xFFFF;

  CommandExchange(CSerialPort& port, Clock& clock) : port_(port), clock_(clock) {}

  // Told of every attempt as it ends: answered, timed out, or not sent.
  void SetAttemptObserver(AttemptObserver observer) { observer_ = std::move(observer); }
  // Told as each wait for owed replies ends, with what it dropped.
  void SetOwedWaitObserver(OwedWaitObserver observer) { owed_observer_ = std::move(observer); }
  // Told each time the exchange goes on waiting past an answer in time: as an attempt times out,
  // and as a wait for owed replies begins.
  void SetWaitingListener(std::function<void()> listener) { waiting_ = std::move(listener); }
  // Who asks for the commands from now on; the observers are told with each attempt and wait.
  void SetClient(CommandClient client) { client_ = client; }

  // Texts longer than kMaxCommandLength are cut there, as is a text at a zero byte.
  ReplyCode SendCommand(std::string_view text);
  // Lets go of the port once the unit owes the last exchange nothing more: waits for what it
  // still owes, as the next exchange would and as long at most, then closes the port. The one
  // way a program that has exchanged on the port lets go of it, so that whoever opens it next
  // reads no reply meant for this one. Nothing happens to a closed port.
  void LetGoOfPort();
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
  // Drops what arrives until the unit can owe nothing more to the last exchange; `command` is
  // the one that waits to go out, empty when none does.
  void WaitOutOwedReplies(std::string_view command);
  // What the next exchange waits for, from how this one ended.
  // `lag_ms`: from the first attempt's command to the line read, none without a line.
  void NoteOwedReplies(int timed_out, std::optional<std::int64_t> lag_ms);
  // Keeps a byte read for the observers, up to kKeptBytes of them.
  void Keep(char c);
  std::string_view Kept() const;
  bool SendOnce();
  // Returns true when a complete line arrived within the window.
  bool ReceiveOnce();
  void ClassifyReply();
  void ReportAttempt(int number, bool sent);
  // Tells the waiting listener.
  void TellWaiting() const;
  // The command as it goes out, without its carriage return.
  std::string_view SentText() const;

  // Enough for all that a 9600 baud line carries in one receive window; only a faster device
  // can send more, and what it sends beyond this is counted, not kept.
  static constexpr std::size_t kKeptBytes = 512;

  CSerialPort& port_;
  Clock& clock_;
  AttemptObserver observer_;
  OwedWaitObserver owed_observer_;
  std::function<void()> waiting_;
  CommandClient client_ = CommandClient::kOperator;
  // What the current attempt or wait has read, as it came off the line, for the observers.
  std::array<char, kKeptBytes> received_{};
  std::size_t received_count_ = 0;
  // Attempts of the last exchange that timed out: the replies the unit may still send them.
  int owed_replies_ = 0;
  // How long the line must stay quiet before no owed reply can come any more.
  std::int64_t owed_quiet_ms_ = kOwedQuietMs;
};

}  // namespace orvane
