#include <cstdint>

#include "controller/orvane_dialog.h"
#include "ui/control_ids.h"
#include "ui/led_slots.h"

namespace orvane {

std::uint8_t COrvaneGUIV2Dlg::RunProcedure(
    int own_button, const std::function<std::optional<std::string>()>& prepare,
    const std::function<std::uint8_t(ReplyCode)>& on_reply, const std::function<void()>& on_end) {
  // Stopped for the whole procedure, so the next poll comes 500 ms after this exchange
  // rather than on a fixed grid.
  StopPollTimer();
  m_bBusy = 1;
  if (own_button != 0) m_window.EnableControl(own_button, false);
  std::uint8_t result = 1;
  if (const std::optional<std::string> command = prepare()) {
    switch (const ReplyCode code = m_exchange.SendCommand(command->c_str())) {
      case RC_REFUSED:
        ShowCommandWrong();
        if (own_button != 0) m_window.EnableControl(own_button, true);
        break;
      case RC_NO_RESPONSE:
        if (own_button != 0) m_window.EnableControl(own_button, true);
        result = 0;
        break;
      default:
        result = on_reply(code);
        break;
    }
  }
  if (on_end) on_end();
  StartPollTimer();
  return result;
}

void COrvaneGUIV2Dlg::StopPollTimer() {
  if (m_bPollTimerOn != 1) return;
  m_window.StopTimer(m_nPollTimer);
  m_bPollTimerOn = 0;
}

void COrvaneGUIV2Dlg::StartPollTimer() {
  // A procedure called from another finds the timer running again and leaves it alone.
  if (m_bPollTimerOn == 1) return;
  m_window.StartTimer(kPollTimerId, kPollTimerMs);
  m_nPollTimer = kPollTimerId;
  m_bPollTimerOn = 1;
}

void COrvaneGUIV2Dlg::SetAppearance(int led_index, int color, int mode, int shape) {
  m_window.SetLedAppearance(kLedSlots[led_index].control, LedAppearance{color, mode, shape});
}

void COrvaneGUIV2Dlg::ShowCommandWrong() {
  m_window.ShowMessage("Command is wrong", "Warning", MsgButtons::kOk, MsgIcon::kWarning);
}

void COrvaneGUIV2Dlg::ShowWaitingOnUnit() {
  if (m_bWaitingOnUnit) return;
  m_bWaitingOnUnit = true;
  m_window.SetWaitingOnUnit(true);
}

void COrvaneGUIV2Dlg::EndWaitingOnUnit() {
  if (!m_bWaitingOnUnit) return;
  m_bWaitingOnUnit = false;
  m_window.SetWaitingOnUnit(false);
}

}  // namespace orvane
