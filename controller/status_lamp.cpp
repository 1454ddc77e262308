#include <algorithm>
#include <cstdint>
#include <string>

#include "controller/orvane_dialog.h"
#include "controller/procedure_frame.h"
#include "link/command_set.h"
#include "link/status_bits.h"
#include "ui/control_ids.h"
#include "ui/led.h"
#include "ui/status_board.h"

namespace orvane {

namespace {

constexpr int kVersionMin = 10;
constexpr int kVersionMax = 99;

}  // namespace

std::uint8_t COrvaneGUIV2Dlg::QueryStatus() {
  const ProcedureFrame frame(*this, 0);
  const std::uint8_t result = frame.Exchange(kCmdStatus, [this](ReplyCode code) -> std::uint8_t {
    if (code != RC_DATA) return 1;
    PumpWhileCounting();
    const int status = exchange_.ParseNumber();
    return status == CommandExchange::kNotANumber ? 1 : ShowStatus(status);
  });
  PumpWhileCounting();
  last_status_ms_ = clock_.NowMs();
  return result;
}

std::uint8_t COrvaneGUIV2Dlg::ShowStatus(int status) {
  // In bit order: the board's rows are drawn in the order the unit's bits come.
  for (const StatusBit& bit : kStatusBits) {
    const StatusBoardRow& row = StatusBoardRowOf(bit.bit);
    const bool set = StatusBitSet(status, bit.bit);
    SetAppearance(row.left_led, row.left_color, set ? LED_LIT : LED_GREY, LED_ROUND);
    SetAppearance(row.right_led, row.right_color, set ? LED_GREY : LED_LIT, LED_ROUND);
    if (bit.bit == kStatusAlarm) window_.EnableControl(IDC_CLEAR_ALARM, set);
    if (bit.bit == kStatusShutter && !set && m_bExposureActive) {
      // The unit has closed the shutter: the next tick ends a counting exposure, and one that
      // stands still at 0% is over at once.
      if (countdown_timer_.IsRunning()) {
        countdown_end_ms_ = std::min(countdown_end_ms_, clock_.NowMs());
        PumpWhileCounting();
      } else {
        ExposureOver();
      }
    }
  }
  std::uint8_t result = 1;
  // The lamp hours are read once per session, on the first reply that finds the lamp on or a
  // session just started; after that only on request.
  if ((StatusBitSet(status, kStatusLamp) || m_bLampRefreshPending) &&
      window_.IsDisabled(IDC_LAMP_HOURS_GET)) {
    window_.EnableControl(IDC_LAMP_HOURS_EDIT, true);
    window_.EnableControl(IDC_LAMP_HOURS_GET, true);
    if (!QueryLampHours()) result = 0;
  }
  ApplyLampButtons(status);
  ApplyShutterButtons(status);
  return result;
}

void COrvaneGUIV2Dlg::ApplyLampButtons(int status) {
  if (StatusBitSet(status, kStatusLampReady)) {
    window_.EnableControl(IDC_LAMP_ON, false);
    window_.EnableControl(IDC_LAMP_OFF, true);
    m_bLampReady = 1;
    lamp_fault_seen_ = false;
  } else if (StatusBitSet(status, kStatusShutterHome)) {
    window_.EnableControl(IDC_LAMP_ON, false);
    window_.EnableControl(IDC_LAMP_OFF, false);
    m_bLampReady = 0;
    lamp_fault_seen_ = true;
  } else if (StatusBitSet(status, kStatusLamp)) {
    // Warming up: neither lamp button may be pressed until the lamp is ready.
  } else if (m_bLampReady || m_bLampRefreshPending || lamp_fault_seen_) {
    // The lamp is off. Without one of the flags this is the reply right after "bb" was
    // accepted, before the unit reports the lamp on: Turn Lamp ON stays disabled then.
    window_.EnableControl(IDC_LAMP_ON, true);
    window_.EnableControl(IDC_LAMP_OFF, false);
    m_bLampReady = 0;
    m_bLampRefreshPending = 0;
    lamp_fault_seen_ = false;
  }
}

void COrvaneGUIV2Dlg::ApplyShutterButtons(int status) {
  if (StatusBitSet(status, kStatusShutter)) {
    window_.EnableControl(IDC_SHUTTER_OPEN, false);
    window_.EnableControl(IDC_SHUTTER_CLOSE, true);
  } else if (!m_bLampReady) {
    window_.EnableControl(IDC_SHUTTER_OPEN, false);
  } else if (!window_.IsDisabled(IDC_DISCONNECT)) {
    window_.EnableControl(IDC_SHUTTER_OPEN, true);
    window_.EnableControl(IDC_SHUTTER_CLOSE, false);
  }
}

void COrvaneGUIV2Dlg::PumpWhileCounting() {
  if (countdown_timer_.IsRunning()) window_.PumpMessage();
}

std::uint8_t COrvaneGUIV2Dlg::QueryLampHours() {
  return QueryNumber(
      IDC_LAMP_HOURS_GET, kCmdLampHours, 0, CommandExchange::kLargestNumber,
      [this](int hours) { window_.SetText(IDC_LAMP_HOURS_EDIT, std::to_string(hours)); });
}

std::uint8_t COrvaneGUIV2Dlg::QueryVersion() {
  return QueryNumber(IDC_VERSION_GET, kCmdVersion, kVersionMin, kVersionMax, [this](int version) {
    // The unit reports the version times ten. Built by hand rather than with printf, whose
    // decimal point follows the desktop's locale ("2,3").
    window_.SetText(IDC_VERSION_EDIT,
                    std::to_string(version / 10) + "." + std::to_string(version % 10));
  });
}

std::uint8_t COrvaneGUIV2Dlg::ClearAlarm() {
  const ProcedureFrame frame(*this, IDC_CLEAR_ALARM);
  return frame.Exchange(kCmdClearAlarm, [this](ReplyCode code) -> std::uint8_t {
    // A plain acknowledgement leaves the button to the next status reply.
    if (code == RC_DATA) window_.EnableControl(IDC_CLEAR_ALARM, true);
    return 1;
  });
}

std::uint8_t COrvaneGUIV2Dlg::LampOn() {
  const ProcedureFrame frame(*this, IDC_LAMP_ON);
  return frame.Exchange(kCmdLampOn, [this](ReplyCode code) -> std::uint8_t {
    if (code == RC_ACK) AfterLampOn();
    return 1;
  });
}

void COrvaneGUIV2Dlg::AfterLampOn() {
  // The status replies of the warm-up decide both lamp buttons from here: a reply with the lamp
  // still off leaves them as they are, and Lamp Ready enables Turn Lamp OFF.
  window_.EnableControl(IDC_LAMP_ON, false);
  window_.EnableControl(IDC_LAMP_OFF, false);
}

std::uint8_t COrvaneGUIV2Dlg::LampOff() {
  const ProcedureFrame frame(*this, IDC_LAMP_OFF);
  return frame.Exchange(kCmdLampOff, [this](ReplyCode code) -> std::uint8_t {
    if (code != RC_ACK) return 1;
    AfterLampOff();
    return QueryStatus();
  });
}

void COrvaneGUIV2Dlg::AfterLampOff() { m_bLampRefreshPending = 0; }

std::uint8_t COrvaneGUIV2Dlg::SendInitCommand() {
  // Outside the frame: the initialisation around it owns the timer, the slot and the controls.
  switch (exchange_.SendCommand(kCmdInit)) {
    case RC_NO_RESPONSE:
      return 0;
    case RC_REFUSED:
      ShowCommandWrong();
      return 1;
    default:
      return 1;
  }
}

void COrvaneGUIV2Dlg::OnLampOffClicked() {
  if (m_bBusy || m_bExposureActive) return;
  if (window_.ShowMessage("Are you sure you want to turn lamp off?", "Info", MsgButtons::kYesNo,
                          MsgIcon::kNone) != MsgResult::kYes) {
    return;
  }
  // Taken over even if a poll tick filled the slot while the question was open: the
  // operator's answer is worth more than one status reading.
  m_nPendingCommand = PC_LAMP_OFF;
  m_bBusy = 1;
}

}  // namespace orvane
