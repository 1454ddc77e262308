#include "controller/orvane_dialog.h"
#include "link/command_set.h"
#include "ui/control_ids.h"
#include "ui/led.h"

namespace orvane {

void COrvaneGUIV2Dlg::OnCancel() {
  // Escape ends up here too, but must never close the panel.
  if (m_window.EscapePressed()) return;
  if (m_window.ShowMessage("Are you sure you want to exit?", "Action", MsgButtons::kYesNo,
                           MsgIcon::kWarning) != MsgResult::kYes) {
    return;
  }
  RequestShutdown(Shutdown::kCancel);
}

void COrvaneGUIV2Dlg::OnExit() { RequestShutdown(Shutdown::kExit); }

void COrvaneGUIV2Dlg::RequestShutdown(Shutdown kind) {
  // Asked for from a message pumped inside a procedure: closing the port now would pull it
  // from under the procedure's next exchange.
  if (m_bInProcedure) {
    if (m_pendingShutdown == Shutdown::kNone) m_pendingShutdown = kind;
    return;
  }
  PerformShutdown(kind);
}

void COrvaneGUIV2Dlg::RunDeferredShutdown() {
  const Shutdown kind = m_pendingShutdown;
  m_pendingShutdown = Shutdown::kNone;
  if (kind != Shutdown::kNone) PerformShutdown(kind);
}

void COrvaneGUIV2Dlg::PerformShutdown(Shutdown kind) {
  if (kind == Shutdown::kExit) {
    m_bPolling = 0;
    StopPollTimer();
    if (m_bCountdownTimerOn) {
      m_window.StopTimer(m_nCountdownTimer);
      m_bCountdownTimerOn = 0;
    }
    // The open flag, not the session: a port left open by a refused "tt" is ended too.
    if (m_port.m_bPortOpen) {
      if (m_window.GetLedAppearance(IDC_LED_SHUTTER_OPEN).mode == LED_LIT) CloseShutter();
      m_exchange.SendCommand(kCmdEndSession.data());
    }
  }
  // Cancel leaves the unit as it is and only lets go of the port.
  if (m_port.m_bPortOpen) m_port.ClosePort();
  EndWaitingOnUnit();
  m_window.EndDialog();
}

}  // namespace orvane
