#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/unit_model.h"

namespace orvane {

// Faults of the unit's serial line. Each command is answered with the settings in force when
// its carriage return arrives.
struct LineFaults {
  // The unit hears nothing: commands are still recorded as seen on the wire, but the unit
  // neither acts on them nor answers.
  bool silent = false;
  // Reaction time before the reply's first byte goes out.
  int delay_ms = 0;
  // Above 0: the reply goes out in two parts, the second this much later. The first part is
  // the first half of the reply's bytes, rounded down, so the carriage return is always in the
  // second part and the line stays incomplete in between.
  int split_ms = 0;
  // A line feed goes out before every byte of the reply: before the carriage return and
  // between the characters of the text.
  bool line_feeds = false;
  // The junk bytes of kNoise go out in front of every reply's text. They belong to the line
  // like any other byte, so the panel reads an acknowledgement, a refusal or a number as data
  // it cannot parse.
  bool noise = false;
  // How long each reply byte takes on the line: about a millisecond at 9600 baud (ten bits
  // with start and stop bit). 0 sends a whole reply at once, for measuring the panel's own
  // cost without the line's.
  int byte_time_ms = 1;
};

// Control bytes and a byte above ASCII, none of them a line feed or carriage return.
inline constexpr std::string_view kNoise{"\x00\x13\xff", 3};

// The unit's end of the serial line: it frames the bytes the panel writes into command lines,
// has the model answer them, and sends the replies at the pace of the line. Pure logic; time
// comes in with every call.
class UnitLine {
 public:
  // The unit's command buffer; bytes beyond it are dropped until the carriage return.
  static constexpr std::size_t kMaxCommandLength = 64;

  explicit UnitLine(UnitModel& model) : model_(model) {}

  // A byte the panel wrote. Line feeds are ignored; a carriage return ends the command.
  void Receive(std::uint8_t byte, std::int64_t now_ms);
  // When the next reply byte is due, if any is waiting.
  std::optional<std::int64_t> NextOutputTime() const;
  // The reply bytes due by now_ms, removed from the line.
  std::string TakeOutput(std::int64_t now_ms);

  LineFaults& Faults() { return faults_; }
  // Every command line received, in order, without its carriage return.
  const std::vector<std::string>& Commands() const { return commands_; }
  void ClearCommands() { commands_.clear(); }

 private:
  struct TimedByte {
    std::int64_t due_ms;
    char byte;
  };

  std::string ReplyBytes(std::string_view text) const;
  // The unit answers one command at a time: a reply starts after the one before has gone out.
  void Send(std::string_view bytes, std::int64_t now_ms);

  UnitModel& model_;
  LineFaults faults_;
  std::string command_;
  std::vector<std::string> commands_;
  std::deque<TimedByte> output_;
};

}  // namespace orvane
