#include "controller/orvane_dialog.h"
#include "link/command_set.h"
#include "ui/control_ids.h"
#include "ui/led.h"

namespace orvane {

void COrvaneGUIV2Dlg::OnCancel() {
  // Escape ends up here too, but must never close the panel.
  if (window_.EscapePressed()) return;
  if (window_.ShowMessage("Are you sure you want to exit?", "Action", MsgButtons::kYesNo,
                          MsgIcon::kWarning) != MsgResult::kYes) {
    return;
  }
  RequestShutdown(Shutdown::kCancel);
}

void COrvaneGUIV2Dlg::OnExit() { RequestShutdown(Shutdown::kExit); }

void COrvaneGUIV2Dlg::RequestShutdown(Shutdown kind) {
  // Asked for from a message pumped inside a procedure: closing the port now would pull it
  // from under the procedure's next exchange.
  if (in_procedure_) {
    if (pending_shutdown_ == Shutdown::kNone) pending_shutdown_ = kind;
    return;
  }
  PerformShutdown(kind);
}

void COrvaneGUIV2Dlg::RunDeferredShutdown() {
  const Shutdown kind = pending_shutdown_;
  pending_shutdown_ = Shutdown::kNone;
  if (kind != Shutdown::kNone) PerformShutdown(kind);
}

void COrvaneGUIV2Dlg::PerformShutdown(Shutdown kind) {
  StopServingScripts();
  if (kind == Shutdown::kExit) {
    m_bPolling = 0;
    poll_timer_.Stop();
    countdown_timer_.Stop();
    // The open flag, not the session: a port left open by a refused "tt" is ended too.
    if (m_port.m_bPortOpen) {
      if (window_.GetLedAppearance(IDC_LED_SHUTTER_OPEN).mode == LED_LIT) CloseShutter();
      exchange_.SendCommand(kCmdEndSession);
    }
  }
  // Cancel leaves the unit as it is and only lets go of the port.
  exchange_.LetGoOfPort();
  EndWaitingOnUnit();
  window_.EndDialog();
}

}  // namespace orvane
