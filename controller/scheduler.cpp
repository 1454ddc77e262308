#include <cstdint>

#include "controller/orvane_dialog.h"

namespace orvane {

void COrvaneGUIV2Dlg::QueueCommand(PendingCommand code) {
  if (m_bBusy == 1) return;
  m_nPendingCommand = code;
  m_bBusy = 1;
}

void COrvaneGUIV2Dlg::QueueStep(int button, PendingCommand code, std::optional<std::int32_t> arg,
                                const std::function<void()>& restore) {
  if (m_bBusy) return;
  window_.EnableControl(button, false);
  if (arg) {
    m_nCommandArg = *arg;
    QueueCommand(code);
    return;
  }
  window_.ShowMessage("Value is not allowed", "Error", MsgButtons::kOk, MsgIcon::kError);
  restore();
  window_.EnableControl(button, true);
}

void COrvaneGUIV2Dlg::OnPollTick() {
  // What the system refused the scripts' service (a descriptor, a pipe instance) is tried
  // again at the poll's pace.
  script_server_.Retry();
  if (m_bPolling) QueueCommand(PC_QUERY_STATUS);
}

std::uint8_t COrvaneGUIV2Dlg::RunPending() {
  using Procedure = std::uint8_t (*)(COrvaneGUIV2Dlg&);
  struct PendingProcedure {
    PendingCommand code;
    Procedure run;
  };
  // What runs for each queued code. PC_CONNECT has no entry: it stays in the slot only after a
  // failed Connect and is dropped like every other code without a procedure.
  static constexpr PendingProcedure kPendingProcedures[] = {
      {PC_QUERY_STATUS, [](COrvaneGUIV2Dlg& d) { return d.QueryStatus(); }},
      {PC_OPEN_SHUTTER, [](COrvaneGUIV2Dlg& d) { return d.OpenShutter(); }},
      {PC_CLOSE_SHUTTER, [](COrvaneGUIV2Dlg& d) { return d.CloseShutter(); }},
      {PC_QUERY_LAMP_HOURS, [](COrvaneGUIV2Dlg& d) { return d.QueryLampHours(); }},
      {PC_SET_INTENSITY, [](COrvaneGUIV2Dlg& d) { return d.SetIntensity(); }},
      {PC_QUERY_INTENSITY, [](COrvaneGUIV2Dlg& d) { return d.QueryIntensity(); }},
      {PC_QUERY_EXPOSURE, [](COrvaneGUIV2Dlg& d) { return d.QueryExposure(); }},
      {PC_SET_EXPOSURE,
       [](COrvaneGUIV2Dlg& d) {
         // Sent, refused or rejected, the entry is settled: the box goes back to normal.
         const std::uint8_t result = d.SetExposure();
         if (result != 0) d.SetEditState(kEditNormal);
         return result;
       }},
      {PC_QUERY_VERSION, [](COrvaneGUIV2Dlg& d) { return d.QueryVersion(); }},
      {PC_CLEAR_ALARM, [](COrvaneGUIV2Dlg& d) { return d.ClearAlarm(); }},
      {PC_INTENSITY_UP,
       [](COrvaneGUIV2Dlg& d) {
         return d.IntensityUp(static_cast<std::uint8_t>(d.m_nCommandArg));
       }},
      {PC_INTENSITY_DOWN,
       [](COrvaneGUIV2Dlg& d) {
         return d.IntensityDown(static_cast<std::uint8_t>(d.m_nCommandArg));
       }},
      {PC_DISCONNECT, [](COrvaneGUIV2Dlg& d) { return d.Disconnect(); }},
      {PC_LAMP_ON, [](COrvaneGUIV2Dlg& d) { return d.LampOn(); }},
      {PC_LAMP_OFF, [](COrvaneGUIV2Dlg& d) { return d.LampOff(); }},
      {PC_EXPOSURE_UP, [](COrvaneGUIV2Dlg& d) { return d.StepExposure(true); }},
      {PC_EXPOSURE_DOWN, [](COrvaneGUIV2Dlg& d) { return d.StepExposure(false); }},
      {PC_CONNECT_INIT, [](COrvaneGUIV2Dlg& d) { return d.ConnectInit(); }},
  };
  for (const PendingProcedure& entry : kPendingProcedures) {
    if (entry.code == m_nPendingCommand) return entry.run(*this);
  }
  return 1;
}

void COrvaneGUIV2Dlg::OnKickIdle() {
  // A message pumped from inside a procedure must not start another one.
  if (in_procedure_) return;
  std::uint8_t answered = 1;
  if (m_bConnected == 1) {
    in_procedure_ = true;
    // The operator's command first; scripts have the unit when the slot is free.
    answered = m_nPendingCommand == PC_NONE ? RunScriptTurn() : RunPending();
    in_procedure_ = false;
    // Before the failure path's box, which waits on the operator, not on the unit.
    EndWaitingOnUnit();
  }
  m_nPendingCommand = PC_NONE;
  m_bBusy = 0;
  if (answered == 0) FailurePath();
  RunDeferredShutdown();
  // A line that waited behind an answered one, and a turn for the next waiting request.
  TakeScriptLines();
  if (m_bConnected && !script_queue_.empty()) window_.PostWakeUp();
}

}  // namespace orvane
