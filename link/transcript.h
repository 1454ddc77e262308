#pragma once

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "base/append_file.h"
#include "base/wall_clock.h"
#include "link/exchange_attempt.h"

namespace orvane {

// "2026-12-15T10:31:02.417Z": the time in UTC, to the millisecond.
std::string TranscriptTime(std::chrono::system_clock::time_point when);

// One line of the transcript, its line feed included: the time, then tab-separated key=value
// fields. Command and received bytes are escaped, so nothing from outside can start a line.
//   2026-12-15T10:31:02.417Z  client=operator  attempt=1  command=vv  result=DATA  received=23\r
// result is ACK, REFUSED or DATA for an answered attempt, NO_RESPONSE for one whose receive
// window ran out, NOT_SENT for one whose command could not be written; a field more=N follows
// when N more bytes were read than the line shows.
std::string TranscriptLine(std::chrono::system_clock::time_point when,
                           const ExchangeAttempt& attempt);
// The line of a wait for replies owed to an earlier exchange: `waited=MS` where an attempt has
// its number, result DROPPED, and in received what arrived meanwhile (often nothing).
//   2026-12-15T10:31:03.120Z  client=operator  waited=905  command=hh  result=DROPPED
//   received=1234\r
std::string TranscriptLine(std::chrono::system_clock::time_point when, const OwedReplyWait& wait);

// A record of every attempt of the exchanges it observes and of every wait for owed replies,
// appended to a file. Recording never affects the session: a file that cannot be opened or
// written is reported once on `warnings`, nothing more is recorded, and the program carries on.
// A file removed or renamed while in use is reported too, and the record goes on in a file
// opened again at the path.
class Transcript {
 public:
  // `program` begins the warning, as the program's other messages begin.
  Transcript(const std::string& path, WallClock& clock, std::string_view program,
             std::ostream& warnings);
  Transcript(const Transcript&) = delete;
  Transcript& operator=(const Transcript&) = delete;

  void Record(const ExchangeAttempt& attempt);
  void Record(const OwedReplyWait& wait);

 private:
  // Appends one line to the open file, if one is open.
  void Write(const std::string& line);
  void Warn(std::string_view failure, const std::string& reason);

  std::string path_;
  WallClock& clock_;
  std::string program_;
  std::ostream& warnings_;
  std::unique_ptr<AppendFile> file_;  // none once it could not be opened or written
};

}  // namespace orvane
