#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "controller/orvane_dialog.h"
#include "link/exchange_attempt.h"
#include "link/reply_code.h"

namespace orvane {

// The shape every unit-function procedure shares. While a frame lives the poll timer is
// stopped, so the next poll comes 500 ms after this procedure rather than on a fixed grid; the
// panel is busy and the procedure's own button (0 for none) is disabled. The frame's end starts
// the poll timer again unless a frame inside it already has.
class COrvaneGUIV2Dlg::ProcedureFrame {
 public:
  // `client` asked for the command: a script hears of a refusal in its answer, not from a box.
  ProcedureFrame(COrvaneGUIV2Dlg& dlg, int own_button,
                 CommandClient client = CommandClient::kOperator);
  ~ProcedureFrame();
  ProcedureFrame(const ProcedureFrame&) = delete;
  ProcedureFrame& operator=(const ProcedureFrame&) = delete;

  // Sends `command`. A refusal shows "Command is wrong" (to the operator) and gives the own
  // button back, with result 1; no answer gives it back with result 0; any other code goes to
  // `on_reply`, whose value is the result.
  std::uint8_t Exchange(std::string_view command,
                        const std::function<std::uint8_t(ReplyCode)>& on_reply) const;

 private:
  COrvaneGUIV2Dlg& dlg_;        // the dialog whose procedure this is
  const int own_button_;        // disabled for the procedure, given back on a refusal or no answer
  const CommandClient client_;  // whether a refusal is shown in a box
};

}  // namespace orvane
