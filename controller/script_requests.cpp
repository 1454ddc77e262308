#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "controller/orvane_dialog.h"
#include "controller/procedure_frame.h"
#include "link/reply_bytes.h"
#include "script_service/script_protocol.h"
#include "ui/control_ids.h"

namespace orvane {

namespace {

// Requests waiting for the unit; one more is answered "ERROR busy".
constexpr std::size_t kScriptQueueLength = 16;

}  // namespace

void COrvaneGUIV2Dlg::ServeScripts() {
  std::string error;
  // The path, so that a script finds the socket without guessing where the runtime area is.
  if (script_server_.Serve(port_to_open_, error)) {
    window_.ReportToConsole("OrvaneGUIV2: control socket: " + script_server_.Path().string());
  } else {
    window_.ReportToConsole("OrvaneGUIV2: scripts cannot reach the unit: " + error);
  }
}

void COrvaneGUIV2Dlg::StopServingScripts() {
  for (const ScriptLine& request : script_queue_) {
    script_server_.Answer(request.client, ScriptErrorAnswer(kScriptErrorSessionEnded));
  }
  script_queue_.clear();
  script_server_.Stop();
}

void COrvaneGUIV2Dlg::OnDescriptorReady(WatchedHandle handle) {
  script_server_.OnReady(handle);
  TakeScriptLines();
}

void COrvaneGUIV2Dlg::TakeScriptLines() {
  while (std::optional<ScriptLine> line = script_server_.NextLine()) {
    std::optional<std::string_view> error =
        line->too_long ? kScriptErrorTooLong : ScriptRequestError(line->text);
    if (!error && script_queue_.size() >= kScriptQueueLength) error = kScriptErrorBusy;
    if (error) {
      script_server_.Answer(line->client, ScriptErrorAnswer(*error));
    } else {
      script_queue_.push_back(std::move(*line));
    }
  }
}

std::uint8_t COrvaneGUIV2Dlg::RunScriptTurn() {
  if (script_queue_.empty()) return 1;
  // However fast scripts send, the board is never older than a poll period and one exchange.
  if (m_bPolling && clock_.NowMs() - last_status_ms_ >= kPollTimerMs) return QueryStatus();
  const ScriptLine request = std::move(script_queue_.front());
  script_queue_.pop_front();
  const std::uint8_t result = RunScriptCommand(request);
  // The command's frame put the next poll a full period after it; the board's age counts from
  // the last status read, so the poll comes when that is due, also if no request follows.
  if (result != 0 && m_bPolling && poll_timer_.IsRunning()) {
    const std::int64_t due_in_ms = last_status_ms_ + kPollTimerMs - clock_.NowMs();
    if (due_in_ms < kPollTimerMs)
      poll_timer_.NextTickIn(static_cast<int>(std::max<std::int64_t>(due_in_ms, 1)));
  }
  return result;
}

std::uint8_t COrvaneGUIV2Dlg::RunScriptCommand(const ScriptLine& request) {
  const CommandRole role = RoleOfCommand(request.text);
  // The edit box shows the time left: the unit's new time would overwrite the countdown.
  if (role == CommandRole::kSetsExposure && m_bExposureActive) {
    script_server_.Answer(request.client, ScriptErrorAnswer(kScriptErrorCountdown));
    return 1;
  }
  const ProcedureFrame frame(*this, 0, CommandClient::kScript);
  bool answered = false;
  const std::uint8_t result =
      frame.Exchange(request.text, [this, &request, &answered, role](ReplyCode code) {
        // Answered before the panel reads again, so the script does not wait on the panel.
        script_server_.Answer(request.client, ScriptReplyAnswer(code, ReplyBytes(exchange_)));
        answered = true;
        return FollowScriptCommand(role, code);
      });
  if (!answered) {
    script_server_.Answer(request.client,
                          ScriptReplyAnswer(result == 0 ? RC_NO_RESPONSE : RC_REFUSED, {}));
  }
  return result;
}

std::uint8_t COrvaneGUIV2Dlg::FollowScriptCommand(CommandRole role, ReplyCode code) {
  using Aftermath = void (COrvaneGUIV2Dlg::*)();
  using Read = std::uint8_t (COrvaneGUIV2Dlg::*)();
  struct FollowUp {
    CommandRole role;
    // What the operator's procedure for the same command does once the unit accepts it.
    Aftermath on_acceptance;
    // What the panel reads again so that it shows the unit as it is.
    Read read_again;
  };
  // A role without a row (the session, the queries) needs nothing done or read.
  static constexpr FollowUp kFollowUps[] = {
      {CommandRole::kChangesUnit, nullptr, &COrvaneGUIV2Dlg::QueryStatus},
      {CommandRole::kLampOn, &COrvaneGUIV2Dlg::AfterLampOn, &COrvaneGUIV2Dlg::QueryStatus},
      {CommandRole::kLampOff, &COrvaneGUIV2Dlg::AfterLampOff, &COrvaneGUIV2Dlg::QueryStatus},
      {CommandRole::kOpensShutter, &COrvaneGUIV2Dlg::AfterPlainOpen, &COrvaneGUIV2Dlg::QueryStatus},
      {CommandRole::kOpensShutterTimed, &COrvaneGUIV2Dlg::AfterTimedOpen,
       &COrvaneGUIV2Dlg::QueryStatus},
      {CommandRole::kClosesShutter, &COrvaneGUIV2Dlg::AfterShutterClosed,
       &COrvaneGUIV2Dlg::QueryStatus},
      {CommandRole::kSetsIntensity, nullptr, &COrvaneGUIV2Dlg::ReadIntensityAfterScript},
      {CommandRole::kSetsExposure, nullptr, &COrvaneGUIV2Dlg::ReadExposureAfterScript},
  };
  for (const FollowUp& follow_up : kFollowUps) {
    if (follow_up.role != role) continue;
    if (code == RC_ACK && follow_up.on_acceptance != nullptr) (this->*follow_up.on_acceptance)();
    return (this->*follow_up.read_again)();
  }
  return 1;
}

std::uint8_t COrvaneGUIV2Dlg::ReadIntensityAfterScript() {
  const std::uint8_t answered = QueryIntensity(IntensityPickWaits());
  // As after the operator's own change: light again sets a standing exposure going.
  if (m_nIntensityIndex != 0) ResumeStandingCountdown();
  return answered;
}

std::uint8_t COrvaneGUIV2Dlg::ReadExposureAfterScript() {
  return AfterExposureSet(ExposureEntryWaits());
}

}  // namespace orvane
