#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "controller/edit_colours.h"
#include "controller/exposure_time.h"
#include "controller/orvane_dialog.h"
#include "controller/procedure_frame.h"
#include "link/command_set.h"
#include "ui/control_ids.h"
#include "ui/led.h"

namespace orvane {

void COrvaneGUIV2Dlg::GreyExposureLed() {
  SetAppearance(IDC_LED_EXPOSURE, LED_RED, LED_GREY, LED_ROUND);
}

void COrvaneGUIV2Dlg::QueueExposureStep(bool up) {
  // A step of one second from whatever the edit box shows.
  if (m_bExposureActive) return;
  QueueStep(up ? IDC_EXPOSURE_UP : IDC_EXPOSURE_DOWN, up ? PC_EXPOSURE_UP : PC_EXPOSURE_DOWN,
            AcceptedExposure(window_.GetText(IDC_EXPOSURE_EDIT),
                             up ? kExposureStepTenths : -kExposureStepTenths),
            [this] { ShowStoredExposure(); });
}

std::uint8_t COrvaneGUIV2Dlg::OpenShutter() {
  const ProcedureFrame frame(*this, IDC_SHUTTER_OPEN);
  window_.EnableControl(IDC_INTENSITY_SET, false);
  window_.EnableControl(IDC_LAMP_OFF, false);
  // Drops a level that the operator picked but never set.
  window_.ComboSetCurSel(IDC_INTENSITY_LIST, m_nIntensityIndex);
  if (m_nIntensityIndex == 0) {
    // Nothing is sent, so Open stays usable.
    window_.EnableControl(IDC_SHUTTER_OPEN, true);
    window_.ShowMessage("Intensity Level is 0%, the shutter will not open!", "Error",
                        MsgButtons::kOk, MsgIcon::kError);
    return 1;
  }
  const std::string_view command =
      window_.IsChecked(IDC_EXPOSURE_TIMER) ? kCmdShutterOpenTimed : kCmdShutterOpen;
  return frame.Exchange(command, [this, command](ReplyCode code) -> std::uint8_t {
    if (code != RC_ACK) return 1;
    if (command == kCmdShutterOpenTimed) {
      AfterTimedOpen();
    } else {
      AfterPlainOpen();
    }
    return 1;
  });
}

void COrvaneGUIV2Dlg::AfterPlainOpen() {
  // The unit turns a timed exposure into a plain opening, which the panel does not count.
  if (m_bExposureActive) EndExposure();
  window_.EnableControl(IDC_SHUTTER_OPEN, false);
  window_.EnableControl(IDC_SHUTTER_CLOSE, true);
}

void COrvaneGUIV2Dlg::AfterTimedOpen() {
  // An exposure already under way starts afresh, as the unit's time does; Set goes back at the
  // end to what it was before the first one. Set is held back while the edit box shows the
  // time left, so that no click can send it as the exposure time, and disabled before the text
  // is written, so that showing the time does not count as an edit.
  if (!m_bExposureActive) set_enabled_before_exposure_ = !window_.IsDisabled(IDC_EXPOSURE_SET);
  m_bExposureActive = 1;
  window_.EnableControl(IDC_EXPOSURE_SET, false);
  ShowStoredExposure();
  SetEditState(kEditNormal);
  const std::optional<std::int32_t> tenths = ExposureCountdownValue(m_strExposure);
  // A text without a number ends the exposure at the first tick.
  const std::int64_t time_ms = std::int64_t{tenths.value_or(0)} * kMsPerTenth;
  if (m_nIntensityIndex == 0) {
    // No light, so no time counts until an intensity change sets it going.
    StandStill(time_ms);
  } else {
    StartCountdown(time_ms);
  }
  window_.EnableControl(IDC_SHUTTER_OPEN, false);
  window_.EnableControl(IDC_SHUTTER_CLOSE, true);
}

std::uint8_t COrvaneGUIV2Dlg::CloseShutter() {
  const ProcedureFrame frame(*this, IDC_SHUTTER_CLOSE);
  return frame.Exchange(kCmdShutterClose, [this](ReplyCode code) -> std::uint8_t {
    if (code == RC_ACK) AfterShutterClosed();
    return 1;
  });
}

void COrvaneGUIV2Dlg::AfterShutterClosed() {
  if (m_bExposureActive) {
    EndExposure();
  } else {
    if (window_.IsChecked(IDC_EXPOSURE_TIMER)) ShowStoredExposure();
    GreyExposureLed();
  }
  window_.EnableControl(IDC_SHUTTER_CLOSE, false);
  window_.EnableControl(IDC_SHUTTER_OPEN, true);
}

std::uint8_t COrvaneGUIV2Dlg::QueryExposure(bool keep_entry) {
  // Has no button of its own that the operator sees; Down stands in for it. A time the unit
  // should not hold is ignored without a word.
  return QueryNumber(IDC_EXPOSURE_DOWN, kCmdExposureQuery, kExposureMinTenths, kExposureMaxTenths,
                     [this, keep_entry](int tenths) {
                       const std::string text = ExposureDisplayText(tenths);
                       if (!keep_entry) window_.SetText(IDC_EXPOSURE_EDIT, text);
                       m_strExposure = text;
                     });
}

bool COrvaneGUIV2Dlg::ExposureEntryWaits() {
  return m_nEditState != kEditNormal || !window_.IsDisabled(IDC_EXPOSURE_SET);
}

std::uint8_t COrvaneGUIV2Dlg::AfterExposureSet(bool keep_entry) {
  const std::uint8_t answered = QueryExposure(keep_entry);
  if (keep_entry) return answered;
  // Showing the unit's time may have counted as an edit and enabled Set again.
  window_.EnableControl(IDC_EXPOSURE_SET, false);
  if (answered != 0) SetEditState(kEditNormal);
  return answered;
}

std::uint8_t COrvaneGUIV2Dlg::SetExposure() {
  const ProcedureFrame frame(*this, IDC_EXPOSURE_SET);
  const std::optional<std::int32_t> tenths = AcceptedExposure(window_.GetText(IDC_EXPOSURE_EDIT));
  if (!tenths) {
    window_.ShowMessage("Value is not allowed", "Warning", MsgButtons::kOk, MsgIcon::kWarning);
    ShowStoredExposure();
    return 1;
  }
  return frame.Exchange(ExposureCommand(*tenths), [this](ReplyCode code) -> std::uint8_t {
    if (code != RC_ACK) return 1;
    // The entry is sent: nothing of it waits any more.
    return AfterExposureSet(false) == 0 ? 0 : 1;
  });
}

std::uint8_t COrvaneGUIV2Dlg::StepExposure(bool up) {
  const int button = up ? IDC_EXPOSURE_UP : IDC_EXPOSURE_DOWN;
  const ProcedureFrame frame(*this, button);
  const std::uint8_t result =
      frame.Exchange(ExposureCommand(m_nCommandArg), [this](ReplyCode code) -> std::uint8_t {
        if (code != RC_ACK) return 1;
        return QueryExposure() == 0 ? 0 : 1;
      });
  window_.EnableControl(button, true);
  return result;
}

void COrvaneGUIV2Dlg::StartCountdown(std::int64_t left_ms) {
  countdown_timer_.Start();
  countdown_end_ms_ = clock_.NowMs() + left_ms;
  SetAppearance(IDC_LED_EXPOSURE, LED_RED, LED_LIT, LED_ROUND);
}

// The tick only refreshes the display: the time left is read from the clock, so ticks lost
// while an exchange held the thread neither slow the countdown nor end it early. The countdown
// only shows the time; the unit closes the shutter itself when it runs out.
void COrvaneGUIV2Dlg::OnCountdownTick() {
  const std::int64_t left_ms = countdown_end_ms_ - clock_.NowMs();
  if (left_ms <= 0) {
    ExposureOver();
    return;
  }
  window_.SetText(IDC_EXPOSURE_EDIT, ExposureLeftText(left_ms));
  if (m_nIntensityIndex != 0) return;
  // At 0% the unit gives no light, so no time counts until an intensity change resumes it.
  StandStill(left_ms);
}

void COrvaneGUIV2Dlg::StandStill(std::int64_t left_ms) {
  countdown_left_ms_ = left_ms;
  countdown_timer_.Stop();
  GreyExposureLed();
}

void COrvaneGUIV2Dlg::ExposureOver() {
  window_.EnableControl(IDC_SHUTTER_OPEN, true);
  window_.EnableControl(IDC_SHUTTER_CLOSE, false);
  EndExposure();
}

void COrvaneGUIV2Dlg::EndExposure() {
  // The text goes back while the exposure still counts as active.
  ShowStoredExposure();
  SetEditState(kEditNormal);
  window_.EnableControl(IDC_EXPOSURE_SET, set_enabled_before_exposure_);
  m_bExposureActive = 0;
  countdown_timer_.Stop();
  GreyExposureLed();
}

void COrvaneGUIV2Dlg::ShowStoredExposure() {
  writing_stored_exposure_ = true;
  window_.SetText(IDC_EXPOSURE_EDIT, m_strExposure);
  writing_stored_exposure_ = false;
}

void COrvaneGUIV2Dlg::OnExposureUpClicked() { QueueExposureStep(true); }

void COrvaneGUIV2Dlg::OnExposureDownClicked() { QueueExposureStep(false); }

void COrvaneGUIV2Dlg::OnExposureTimerClicked() {
  window_.EnableControl(IDC_EXPOSURE_EDIT, window_.IsChecked(IDC_EXPOSURE_TIMER));
}

void COrvaneGUIV2Dlg::OnExposureEditChange() {
  // Text written by the panel also arrives here; it counts as the operator's only while
  // the operator is in the box and no exposure is showing its countdown there. The stored time
  // that the panel puts back is never the operator's.
  if (writing_stored_exposure_ || window_.FocusedControl() != IDC_EXPOSURE_EDIT ||
      m_bExposureActive) {
    return;
  }
  SetEditState(kEditEdited);
  window_.EnableControl(IDC_EXPOSURE_SET, true);
}

void COrvaneGUIV2Dlg::OnExposureEnter() {
  if (window_.FocusedControl() != IDC_EXPOSURE_EDIT || m_bExposureActive) return;
  const std::string text = window_.GetText(IDC_EXPOSURE_EDIT);
  // Either text is written first; its change notification marks the box edited and enables
  // Set, and the steps after it decide.
  if (AcceptedExposure(text)) {
    window_.SetText(IDC_EXPOSURE_EDIT, text);
    window_.EnableControl(IDC_EXPOSURE_SET, true);
    SetEditState(kEditNormal);
  } else {
    window_.SetText(IDC_EXPOSURE_EDIT, std::string(kExposureRangeHint));
    window_.EnableControl(IDC_EXPOSURE_SET, false);
    SetEditState(kEditInvalid);
  }
}

void COrvaneGUIV2Dlg::SetEditState(EditState state) {
  if (state == m_nEditState) return;
  m_nEditState = state;
  window_.RedrawControl(IDC_EXPOSURE_EDIT);
}

std::optional<ControlColours> COrvaneGUIV2Dlg::OnCtlColor(int control) {
  if (control != IDC_EXPOSURE_EDIT) return std::nullopt;
  return kExposureEditColours[m_nEditState];
}

}  // namespace orvane
