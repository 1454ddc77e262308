/*
 * Frames the panel's bytes into commands, has the model answer each one, and queues the reply as
 * timed bytes that the caller drains through NextOutputTime and TakeOutput. ReplyBytes applies the
 * noise and line-feed faults; Send stamps each byte's due time from the timing faults.
 */
#include "sim/unit_line.h"

#include <algorithm>
#include <utility>

namespace orvane {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';

}  // namespace

void UnitLine::Receive(std::uint8_t byte, std::int64_t now_ms) {
  const char c = static_cast<char>(byte);
  if (c == kLineFeed) return;
  if (c != kCarriageReturn) {
    if (command_.size() < kMaxCommandLength) command_.push_back(c);
    return;
  }
  commands_.push_back(std::exchange(command_, {}));
  if (faults_.silent) return;
  Send(ReplyBytes(model_.Answer(commands_.back(), now_ms)), now_ms);
}

std::optional<std::int64_t> UnitLine::NextOutputTime() const {
  if (output_.empty()) return std::nullopt;
  return output_.front().due_ms;
}

std::string UnitLine::TakeOutput(std::int64_t now_ms) {
  std::string due;
  // Due times never decrease along the queue, since each reply starts at or after the last queued
  // byte, so the loop may stop at the first byte not yet due.
  while (!output_.empty() && output_.front().due_ms <= now_ms) {
    due.push_back(output_.front().byte);
    output_.pop_front();
  }
  return due;
}

std::string UnitLine::ReplyBytes(std::string_view text) const {
  std::string line = faults_.noise ? std::string(kNoise) : std::string();
  line.append(text);
  line.push_back(kCarriageReturn);
  if (!faults_.line_feeds) return line;
  std::string spread;
  for (const char c : line) {
    spread.push_back(kLineFeed);
    spread.push_back(c);
  }
  return spread;
}

void UnitLine::Send(std::string_view bytes, std::int64_t now_ms) {
  const std::int64_t line_free_ms = output_.empty() ? now_ms : output_.back().due_ms;
  const std::int64_t start_ms = std::max(now_ms, line_free_ms) + faults_.delay_ms;
  // Example: reply "19\r" at 100 ms with split 10 and byte time 1: the second part starts at index
  // 1, so the bytes are due at 101, 112 and 113.
  const std::size_t second_part = faults_.split_ms > 0 ? bytes.size() / 2 : bytes.size();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::int64_t pause_ms = i >= second_part ? faults_.split_ms : 0;
    const auto sent_ms = static_cast<std::int64_t>(i + 1) * faults_.byte_time_ms;
    output_.push_back({start_ms + pause_ms + sent_ms, bytes[i]});
  }
}

}  // namespace orvane
