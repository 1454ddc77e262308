/*
 * Implements the frame that every unit procedure runs in, and small helpers the procedures share.
 * The frame's constructor stops polling, marks the panel busy and disables the own button. Its
 * destructor restarts the poll timer, so a procedure scopes the frame around its exchange.
 * QueryNumber shows that shape.
 */
#include "controller/procedure_frame.h"

#include <cstdint>

#include "controller/orvane_dialog.h"
#include "ui/led.h"

namespace orvane {

COrvaneGUIV2Dlg::ProcedureFrame::ProcedureFrame(COrvaneGUIV2Dlg& dlg, int own_button,
                                                CommandClient client)
    : dlg_(dlg), own_button_(own_button), client_(client) {
  dlg_.poll_timer_.Stop();
  dlg_.m_bBusy = 1;
  if (own_button_ != 0) dlg_.window_.EnableControl(own_button_, false);
}

COrvaneGUIV2Dlg::ProcedureFrame::~ProcedureFrame() { dlg_.poll_timer_.Start(); }

std::uint8_t COrvaneGUIV2Dlg::ProcedureFrame::Exchange(
    std::string_view command, const std::function<std::uint8_t(ReplyCode)>& on_reply) const {
  // The transcript names who asked for the command; what the panel reads after it is its own.
  dlg_.exchange_.SetClient(client_);
  const ReplyCode code = dlg_.exchange_.SendCommand(command);
  // The client goes back to the operator right after the send, so reads that follow a script's
  // command are logged as the panel's own.
  dlg_.exchange_.SetClient(CommandClient::kOperator);
  switch (code) {
    case RC_REFUSED:
      if (client_ == CommandClient::kOperator) dlg_.ShowCommandWrong();
      if (own_button_ != 0) dlg_.window_.EnableControl(own_button_, true);
      return 1;
    case RC_NO_RESPONSE:
      if (own_button_ != 0) dlg_.window_.EnableControl(own_button_, true);
      return 0;
    default:
      return on_reply(code);
  }
}

std::uint8_t COrvaneGUIV2Dlg::QueryNumber(int own_button, std::string_view command, int min,
                                          int max, const std::function<void(int)>& show) {
  std::uint8_t result = 1;
  {
    const ProcedureFrame frame(*this, own_button);
    result = frame.Exchange(command, [this, min, max, &show](ReplyCode code) -> std::uint8_t {
      if (code != RC_DATA) return 1;
      const int value = exchange_.ParseNumber();
      if (value >= min && value <= max) show(value);
      return 1;
    });
  }
  // Enabled after the frame's scope closes, once its destructor has restarted polling; a data
  // reply outside min to max is shown nowhere.
  window_.EnableControl(own_button, true);
  return result;
}

void COrvaneGUIV2Dlg::SetAppearance(int led, int color, int mode, int shape) {
  window_.SetLedAppearance(led, LedAppearance{color, mode, shape});
}

void COrvaneGUIV2Dlg::ShowCommandWrong() {
  window_.ShowMessage("Command is wrong", "Warning", MsgButtons::kOk, MsgIcon::kWarning);
}

void COrvaneGUIV2Dlg::ShowWaitingOnUnit() {
  // Guarded so that repeated unanswered attempts within one procedure change the window only once.
  if (waiting_on_unit_) return;
  waiting_on_unit_ = true;
  window_.SetWaitingOnUnit(true);
}

void COrvaneGUIV2Dlg::EndWaitingOnUnit() {
  if (!waiting_on_unit_) return;
  waiting_on_unit_ = false;
  window_.SetWaitingOnUnit(false);
}

}  // namespace orvane
