/*
 * Serves the simulated unit on a pseudo-terminal's master side with one poll loop on the steady
 * clock. Each turn first writes the reply bytes that have fallen due, then polls the master, the
 * stop descriptor and the optional control input, with a timeout that reaches to the next byte
 * due. Bytes from the panel go to the unit's line, and control lines stop the host, hang up the
 * terminal, print the unit's status or change its settings. RunPtyHost sets up signals, the
 * terminal and the link before the loop that ServePty shares with other hosts.
 */
#include "sim/pty_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "sim/device_link.h"
#include "sim/pseudo_terminal.h"
#include "sim/stop_signals.h"
#include "sim/traffic_log.h"
#include "sim/unit_report.h"
#include "sim/unit_settings.h"

namespace orvane {

namespace {

constexpr const char* kProgram = "orvane-unitsim";
constexpr std::size_t kReadChunk = 256;
// Far beyond any control line; a longer one is a mistake, and must not grow without bound.
constexpr std::size_t kMaxControlLine = 4096;

// kGoOn keeps the loop going; kStop ends it with kExitOk, kFail with kExitSimulatedUnitFailed.
enum class Verdict { kGoOn, kStop, kFail };

void Complain(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
}

class HostLoop {
 public:
  HostLoop(UnitModel& model, UnitLine& line, PseudoTerminal& pty, int stop_fd, int control_fd,
           bool log)
      : model_(model), line_(line), pty_(pty), stop_fd_(stop_fd), control_fd_(control_fd) {
    if (log) log_.emplace(stderr);
  }

  int Run() {
    for (;;) {
      // Due output goes out before polling, so the timeout below reaches to the next byte still
      // owed, not to one already late.
      SendDueOutput(clock_.NowMs());
      pollfd watched[] = {
          {pty_.MasterFd(), POLLIN, 0},
          {stop_fd_, POLLIN, 0},
          // poll skips a negative descriptor.
          {control_fd_, POLLIN, 0},
      };
      if (::poll(watched, std::size(watched), PollTimeoutMs(clock_.NowMs())) < 0) {
        if (errno == EINTR) continue;
        Complain(std::string("poll: ") + std::strerror(errno));
        return kExitSimulatedUnitFailed;
      }
      // The stop descriptor is checked first, so a stop wins over panel bytes or control lines
      // that arrive in the same poll.
      if (watched[1].revents != 0) return kExitOk;
      Verdict verdict = Verdict::kGoOn;
      if (watched[0].revents != 0) verdict = ReadPanel(watched[0].revents);
      if (verdict == Verdict::kGoOn && watched[2].revents != 0) verdict = ReadControlInput();
      if (verdict != Verdict::kGoOn)
        return verdict == Verdict::kStop ? kExitOk : kExitSimulatedUnitFailed;
    }
  }

 private:
  // Sleeps until the next reply byte is due, or until something arrives when none is.
  int PollTimeoutMs(std::int64_t now_ms) const {
    const auto next = line_.NextOutputTime();
    if (!next) return -1;
    // Clamped so that an overdue byte polls without waiting and a distant one does not overflow
    // int; a byte due at 1500 with now 1200 gives 300.
    return static_cast<int>(std::clamp<std::int64_t>(*next - now_ms, 0, INT_MAX));
  }

  void SendDueOutput(std::int64_t now_ms) {
    const std::string due = line_.TakeOutput(now_ms);
    if (due.empty()) return;
    if (log_) log_->Output(due);
    std::string_view unsent = due;
    // A short write leaves the rest for another try; an interrupted one is retried.
    while (!unsent.empty()) {
      const ssize_t written = ::write(pty_.MasterFd(), unsent.data(), unsent.size());
      if (written > 0) {
        unsent.remove_prefix(static_cast<std::size_t>(written));
      } else if (written < 0 && errno != EINTR) {
        // The device's queue is full because nobody reads it; bytes on such a line are lost.
        return;
      }
    }
  }

  Verdict ReadPanel(short events) {
    if ((events & POLLIN) == 0) {
      // Cannot happen while the device is held open; stopping beats spinning on it.
      Complain("the pseudo-terminal hung up");
      return Verdict::kFail;
    }
    char bytes[kReadChunk];
    const ssize_t count = ::read(pty_.MasterFd(), bytes, sizeof bytes);
    // The master is non-blocking, so EAGAIN only means nothing is left to read.
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return Verdict::kGoOn;
    if (count <= 0) {
      Complain(std::string("reading the pseudo-terminal: ") + std::strerror(errno));
      return Verdict::kFail;
    }
    const std::int64_t now_ms = clock_.NowMs();
    for (ssize_t i = 0; i < count; ++i) line_.Receive(static_cast<std::uint8_t>(bytes[i]), now_ms);
    // The list would grow for as long as the host runs; it is only needed for the log.
    if (log_) {
      for (const auto& command : line_.Commands()) log_->Command(command);
    }
    line_.ClearCommands();
    return Verdict::kGoOn;
  }

  Verdict ReadControlInput() {
    char bytes[kReadChunk];
    const ssize_t count = ::read(control_fd_, bytes, sizeof bytes);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return Verdict::kGoOn;
    if (count <= 0) {
      // The end of the control input ends the host, after a last line without its line feed.
      if (!control_input_.empty()) Control(control_input_);
      return Verdict::kStop;
    }
    control_input_.append(bytes, static_cast<std::size_t>(count));
    std::size_t end_of_line = 0;
    // One read may bring several lines; each is handled in order, and one that stops the host
    // leaves the rest unhandled.
    while ((end_of_line = control_input_.find('\n')) != std::string::npos) {
      const std::string control_line = control_input_.substr(0, end_of_line);
      control_input_.erase(0, end_of_line + 1);
      // The end of a line whose start was already refused.
      if (std::exchange(skipping_long_line_, false)) continue;
      if (control_line.size() > kMaxControlLine) {
        RefuseLongLine();
        continue;
      }
      if (const Verdict verdict = Control(control_line); verdict != Verdict::kGoOn) return verdict;
    }
    // A partial line past the limit is refused once and dropped, and the flag drops what follows
    // up to its line feed; 5000 bytes with no line feed give one complaint, and the next line feed
    // ends the skip.
    if (control_input_.size() > kMaxControlLine && !skipping_long_line_) {
      RefuseLongLine();
      skipping_long_line_ = true;
    }
    if (skipping_long_line_) control_input_.clear();
    return Verdict::kGoOn;
  }

  static void RefuseLongLine() {
    Complain("a control line longer than " + std::to_string(kMaxControlLine) + " bytes is ignored");
  }

  Verdict Control(const std::string& control_line) {
    const std::vector<std::string> words = SplitControlLine(control_line);
    // A line with no words is ignored.
    if (words.empty()) return Verdict::kGoOn;
    if (words.size() == 1 && words[0] == "quit") return Verdict::kStop;
    if (words.size() == 1 && words[0] == "hangup") {
      // Closing both sides lets the panel see the line drop, and the host stops with it.
      pty_.HangUp();
      return Verdict::kStop;
    }
    if (words.size() == 1 && words[0] == "status") {
      // The model is brought to now before it is described, so the status is current.
      model_.AdvanceTo(clock_.NowMs());
      std::printf("%s\n", DescribeUnit(model_).c_str());
      std::fflush(stdout);
      return Verdict::kGoOn;
    }
    // Any other line is a setting for the model or the line's faults; a rejected one is reported
    // on standard error and the host goes on.
    switch (ApplySetting(words, model_, line_.Faults())) {
      case SettingResult::kApplied:
        break;
      case SettingResult::kUnknown:
        Complain("unknown command: " + control_line + " (see --help)");
        break;
      case SettingResult::kBadValue:
        Complain("bad value: " + control_line + " (see --help)");
        break;
    }
    return Verdict::kGoOn;
  }

  UnitModel& model_;
  UnitLine& line_;
  PseudoTerminal& pty_;
  int stop_fd_;
  int control_fd_;
  SteadyClock clock_;
  std::optional<TrafficLog> log_;
  std::string control_input_;
  // The rest of an overlong control line is dropped up to its line feed.
  bool skipping_long_line_ = false;
};

}  // namespace

// Stop signals are watched before anything is created, and any failure in setup returns before
// serving. The device's path is printed and flushed so that a reader of standard output has it
// before the loop starts.
int RunPtyHost(UnitModel& model, UnitLine& line, const HostOptions& options) {
  StopSignals signals;
  if (!signals.Valid()) {
    Complain(std::string("cannot watch for signals: ") + std::strerror(errno));
    return kExitSimulatedUnitFailed;
  }
  std::string error;
  std::optional<PseudoTerminal> pty = PseudoTerminal::Open(error);
  if (!pty) {
    Complain(error);
    return kExitSimulatedUnitFailed;
  }
  // The link lives until RunPtyHost returns, so it is removed once serving ends.
  const std::optional<DeviceLink> link =
      options.link_path.empty() ? std::nullopt
                                : DeviceLink::Create(options.link_path, pty->DevicePath(), error);
  if (!options.link_path.empty() && !link) {
    Complain(error);
    return kExitSimulatedUnitFailed;
  }
  std::printf("%s\n", pty->DevicePath().c_str());
  std::fflush(stdout);
  // Without read_stdin the control descriptor is -1, which poll skips.
  return ServePty(model, line, *pty, signals.Fd(), options.read_stdin ? STDIN_FILENO : -1,
                  options.log);
}

int ServePty(UnitModel& model, UnitLine& line, PseudoTerminal& pty, int stop_fd, int control_fd,
             bool log) {
  return HostLoop(model, line, pty, stop_fd, control_fd, log).Run();
}

}  // namespace orvane
