#include "link/command_exchange.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace orvane {

namespace {
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
// The last position a character may take so that the carriage return and the terminating
// zero still fit; characters beyond it are dropped, the line still ends at its return.
constexpr int kLastCharPosition = sizeof(CommandExchange::m_szReply) - 3;
}  // namespace

void CommandExchange::BuildCommand(std::string_view text) {
  std::memset(m_szCommand, 0, sizeof m_szCommand);
  // The line goes out up to its first zero byte; the carriage return must follow what is sent.
  const std::size_t length =
      std::min({text.size(), text.find('\0'), static_cast<std::size_t>(kMaxCommandLength)});
  std::memcpy(m_szCommand, text.data(), length);
  m_szCommand[length] = kCarriageReturn;
}

bool CommandExchange::SendOnce() {
  m_nReplyCode = RC_NO_RESPONSE;
  const std::int64_t start = clock_.NowMs();
  for (const char* p = m_szCommand; *p != '\0'; ++p) {
    if (!port_.WriteByte(static_cast<std::uint8_t>(*p))) return false;
    // Checked after the byte, so a command that took too long fails even on its last byte.
    if (clock_.NowMs() - start >= kSendBudgetMs) return false;
  }
  return true;
}

bool CommandExchange::ReceiveOnce() {
  const std::int64_t start = clock_.NowMs();
  int position = 0;
  for (;;) {
    const std::int64_t elapsed = clock_.NowMs() - start;
    if (elapsed > kReceiveWindowMs) return false;
    std::uint8_t byte = 0;
    if (port_.ReadByte(byte) != ReadResult::kByte) {
      // Waiting with a deadline instead of asking the port again at once keeps the processor
      // idle while the unit thinks; the window still ends just past 500 ms.
      port_.WaitForInput(static_cast<int>(kReceiveWindowMs + 1 - elapsed));
      continue;
    }
    const char c = static_cast<char>(byte);
    Keep(c);
    if (c == kLineFeed) continue;
    if (c == kCarriageReturn) {
      m_szReply[position] = kCarriageReturn;
      m_szReply[position + 1] = '\0';
      m_nReplyLen = static_cast<std::uint8_t>(position + 1);
      return true;
    }
    if (position <= kLastCharPosition) m_szReply[position++] = c;
  }
}

void CommandExchange::Keep(char c) {
  if (received_count_ < kKeptBytes) received_[received_count_] = c;
  ++received_count_;
}

std::string_view CommandExchange::Kept() const {
  return {received_.data(), std::min(received_count_, kKeptBytes)};
}

void CommandExchange::WaitOutOwedReplies(std::string_view command) {
  const int owed = std::exchange(owed_replies_, 0);
  // A closed port delivers nothing, and its first attempt fails at once.
  if (owed == 0 || !port_.m_bPortOpen) return;
  TellWaiting();
  received_count_ = 0;
  const std::int64_t start = clock_.NowMs();
  const std::int64_t latest_end = start + owed * owed_quiet_ms_;
  std::int64_t quiet_since = start;
  int line_ends = 0;
  for (;;) {
    // Until a line has ended for every attempt that timed out, another owed reply may still be
    // a lag away; after that only noise can come, and a short quiet will do.
    const std::int64_t quiet_ms = line_ends < owed ? owed_quiet_ms_ : kSettledQuietMs;
    const std::int64_t end = std::min(latest_end, quiet_since + quiet_ms);
    const std::int64_t now = clock_.NowMs();
    if (now >= end) break;
    std::uint8_t byte = 0;
    if (port_.ReadByte(byte) == ReadResult::kByte) {
      Keep(static_cast<char>(byte));
      if (byte == kCarriageReturn) ++line_ends;
      quiet_since = clock_.NowMs();
      continue;
    }
    port_.WaitForInput(static_cast<int>(end - now));
  }
  if (!owed_observer_) return;
  owed_observer_({.client = client_,
                  .command = command,
                  .waited_ms = clock_.NowMs() - start,
                  .dropped = Kept(),
                  .not_kept = received_count_ - Kept().size()});
}

void CommandExchange::LetGoOfPort() {
  WaitOutOwedReplies({});
  port_.ClosePort();
}

void CommandExchange::NoteOwedReplies(int timed_out, std::optional<std::int64_t> lag_ms) {
  owed_replies_ = timed_out;
  // A unit that reacts to one command at a time sends each owed reply about as long after the
  // one before as it took to answer; the send budget allows for a line that is not quite even.
  // Without an answer the lag is not known, and the quiet of one attempt's span has to do.
  owed_quiet_ms_ = kOwedQuietMs;
  if (lag_ms) owed_quiet_ms_ = std::max<std::int64_t>(kOwedQuietMs, *lag_ms + kSendBudgetMs);
}

ReplyCode CommandExchange::SendCommand(std::string_view text) {
  BuildCommand(text);
  // What is waiting now was sent before this exchange: dropped unseen, as it always was.
  port_.DiscardInput();
  WaitOutOwedReplies(SentText());
  int attempts_left = kAttempts;
  int timed_out = 0;
  std::optional<std::int64_t> first_sent_ms;
  State state = State::kSend;
  while (state != State::kClassify && attempts_left > 0) {
    const int attempt = kAttempts - attempts_left + 1;
    if (state == State::kSend) {
      received_count_ = 0;
      if (SendOnce()) {
        if (!first_sent_ms) first_sent_ms = clock_.NowMs();
        state = State::kReceive;
      } else {
        ReportAttempt(attempt, false);
        --attempts_left;
      }
      continue;
    }
    if (ReceiveOnce()) {
      state = State::kClassify;
      continue;
    }
    ++timed_out;
    ReportAttempt(attempt, true);
    TellWaiting();
    --attempts_left;
    state = State::kSend;
  }
  if (state != State::kClassify) {
    NoteOwedReplies(timed_out, std::nullopt);
    return m_nReplyCode;
  }
  ClassifyReply();
  NoteOwedReplies(timed_out, clock_.NowMs() - *first_sent_ms);
  ReportAttempt(kAttempts - attempts_left + 1, true);
  return m_nReplyCode;
}

std::string_view CommandExchange::SentText() const {
  return {m_szCommand, std::strlen(m_szCommand) - 1};
}

void CommandExchange::TellWaiting() const {
  if (waiting_) waiting_();
}

void CommandExchange::ReportAttempt(int number, bool sent) {
  if (!observer_) return;
  observer_({.client = client_,
             .number = number,
             .command = SentText(),
             .sent = sent,
             .code = m_nReplyCode,
             .received = Kept(),
             .not_kept = received_count_ - Kept().size()});
}

void CommandExchange::ClassifyReply() {
  m_nReplyCode = RC_UNRECOGNISED;
  if (m_nReplyLen == 1) {
    if (m_szReply[0] == kCarriageReturn) m_nReplyCode = RC_ACK;
  } else if (m_szReply[0] == 'e' && m_szReply[1] == kCarriageReturn) {
    m_nReplyCode = RC_REFUSED;
  } else if (m_nReplyLen >= 2) {
    m_szReply[m_nReplyLen - 1] = '\0';
    m_nReplyCode = RC_DATA;
  }
}

int ParseReplyNumber(std::string_view text) {
  if (text.empty() || text.size() > 4) return CommandExchange::kNotANumber;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return CommandExchange::kNotANumber;
    value = value * 10 + (c - '0');
  }
  return value;
}

int CommandExchange::ParseNumber() const {
  if (m_nReplyLen < 1) return kNotANumber;
  return ParseReplyNumber({m_szReply, static_cast<std::size_t>(m_nReplyLen - 1)});
}

}  // namespace orvane
