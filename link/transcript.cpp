#include "link/transcript.h"

#include <cstdio>

#include "base/escaped_bytes.h"

namespace orvane {

namespace {

std::string_view ResultText(const ExchangeAttempt& attempt) {
  return attempt.sent ? ReplyCodeText(attempt.code) : "NOT_SENT";
}

}  // namespace

std::string TranscriptTime(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const auto ms = floor<milliseconds>(when);
  const auto day = floor<days>(ms);
  const year_month_day date(day);
  const hh_mm_ss time(ms - day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()),
                static_cast<int>(time.subseconds().count()));
  return text;
}

namespace {
// One line: the time, who asked, how far the exchange had got (`step`: the attempt's number,
// or the wait's length), the command, the result and what was read.
std::string Line(std::chrono::system_clock::time_point when, CommandClient client,
                 const std::string& step, std::string_view command, std::string_view result,
                 std::string_view received, std::size_t not_kept) {
  std::string line = TranscriptTime(when);
  line += "\tclient=";
  line += CommandClientText(client);
  line += "\t" + step;
  line += "\tcommand=" + EscapeBytes(command);
  line += "\tresult=";
  line += result;
  line += "\treceived=" + EscapeBytes(received);
  if (not_kept > 0) line += "\tmore=" + std::to_string(not_kept);
  line += '\n';
  return line;
}
}  // namespace

std::string TranscriptLine(std::chrono::system_clock::time_point when,
                           const ExchangeAttempt& attempt) {
  return Line(when, attempt.client, "attempt=" + std::to_string(attempt.number), attempt.command,
              ResultText(attempt), attempt.received, attempt.not_kept);
}

std::string TranscriptLine(std::chrono::system_clock::time_point when, const OwedReplyWait& wait) {
  return Line(when, wait.client, "waited=" + std::to_string(wait.waited_ms), wait.command,
              "DROPPED", wait.dropped, wait.not_kept);
}

Transcript::Transcript(const std::string& path, WallClock& clock, std::string_view program,
                       std::ostream& warnings)
    : path_(path), clock_(clock), program_(program), warnings_(warnings) {
  std::string error;
  file_ = OpenAppendFile(path_, error);
  if (!file_) Warn("cannot be opened", error);
}

void Transcript::Record(const ExchangeAttempt& attempt) {
  Write(TranscriptLine(clock_.Now(), attempt));
}

void Transcript::Record(const OwedReplyWait& wait) { Write(TranscriptLine(clock_.Now(), wait)); }

void Transcript::Write(const std::string& line) {
  if (!file_) return;
  std::string error;
  switch (file_->Append(line, error)) {
    case Appended::kYes:
      break;
    case Appended::kYesAfterReopening:
      // Whoever reads the path would otherwise miss every line before this one.
      warnings_ << program_ << ": transcript " << path_
                << " was removed or renamed while in use; going on in the file now at that path\n"
                << std::flush;
      break;
    case Appended::kNo:
      // A record with a silent gap would mislead; one that ends where writing failed does not.
      file_.reset();
      Warn("cannot be written", error);
      break;
  }
}

// Called at most once: after it, nothing is written.
void Transcript::Warn(std::string_view failure, const std::string& reason) {
  warnings_ << program_ << ": transcript " << path_ << ' ' << failure << " (" << reason
            << "); going on without it\n"
            << std::flush;
}

}  // namespace orvane
