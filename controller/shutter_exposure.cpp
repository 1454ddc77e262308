#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "controller/edit_colours.h"
#include "controller/exposure_time.h"
#include "controller/orvane_dialog.h"
#include "link/command_set.h"
#include "ui/control_ids.h"
#include "ui/led.h"
#include "ui/led_slots.h"

namespace orvane {

namespace {

void StopCountdownTimer(COrvaneGUIV2Dlg& dlg) {
  if (!dlg.m_bCountdownTimerOn) return;
  dlg.m_window.StopTimer(dlg.m_nCountdownTimer);
  dlg.m_bCountdownTimerOn = 0;
}

void GreyExposureLed(COrvaneGUIV2Dlg& dlg) {
  dlg.SetAppearance(kExposureLedIndex, LED_RED, LED_GREY, LED_ROUND);
}

// Up and Down clicks: queue a step of one second from whatever the edit box shows.
void QueueExposureStep(COrvaneGUIV2Dlg& dlg, bool up) {
  if (dlg.m_bBusy || dlg.m_bExposureActive) return;
  const int button = up ? IDC_EXPOSURE_UP : IDC_EXPOSURE_DOWN;
  dlg.m_window.EnableControl(button, false);
  const std::optional<std::int32_t> tenths = AcceptedExposure(
      dlg.m_window.GetText(IDC_EXPOSURE_EDIT), up ? kExposureStepTenths : -kExposureStepTenths);
  if (tenths) {
    dlg.m_nCommandArg = *tenths;
    dlg.QueueCommand(up ? PC_EXPOSURE_UP : PC_EXPOSURE_DOWN);
    return;
  }
  dlg.m_window.ShowMessage("Value is not allowed", "Error", MsgButtons::kOk, MsgIcon::kError);
  dlg.ShowStoredExposure();
  dlg.m_window.EnableControl(button, true);
}

}  // namespace

std::uint8_t COrvaneGUIV2Dlg::OpenShutter() {
  return RunProcedure(
      IDC_SHUTTER_OPEN,
      [this]() -> std::optional<std::string> {
        m_window.EnableControl(IDC_INTENSITY_SET, false);
        m_window.EnableControl(IDC_LAMP_OFF, false);
        // Drops a level that the operator picked but never set.
        m_window.ComboSetCurSel(IDC_INTENSITY_LIST, m_nIntensityIndex);
        if (m_nIntensityIndex == 0) {
          // Nothing is sent, so Open stays usable.
          m_window.EnableControl(IDC_SHUTTER_OPEN, true);
          m_window.ShowMessage("Intensity Level is 0%, the shutter will not open!", "Error",
                               MsgButtons::kOk, MsgIcon::kError);
          return std::nullopt;
        }
        return std::string(m_window.IsChecked(IDC_EXPOSURE_TIMER) ? kCmdShutterOpenTimed
                                                                  : kCmdShutterOpen);
      },
      [this](ReplyCode code) -> std::uint8_t {
        if (code != RC_ACK) return 1;
        if (m_window.IsChecked(IDC_EXPOSURE_TIMER)) {
          // Set before the text, so that showing the time does not count as an edit. Set is
          // held back while the edit box shows the time left, so that no click can send it as
          // the exposure time.
          m_bExposureActive = 1;
          m_bSetEnabledBeforeExposure = !m_window.IsDisabled(IDC_EXPOSURE_SET);
          m_window.EnableControl(IDC_EXPOSURE_SET, false);
          ShowStoredExposure();
          SetEditState(kEditNormal);
          const std::optional<std::int32_t> tenths = ExposureCountdownValue(m_strExposure);
          // A text without a number ends the exposure at the first tick.
          StartCountdown(std::int64_t{tenths.value_or(0)} * kMsPerTenth);
        }
        m_window.EnableControl(IDC_SHUTTER_OPEN, false);
        m_window.EnableControl(IDC_SHUTTER_CLOSE, true);
        return 1;
      });
}

std::uint8_t COrvaneGUIV2Dlg::CloseShutter() {
  return RunProcedure(
      IDC_SHUTTER_CLOSE, [] { return std::optional<std::string>(kCmdShutterClose); },
      [this](ReplyCode code) -> std::uint8_t {
        if (code != RC_ACK) return 1;
        if (m_bExposureActive) {
          EndExposure();
        } else {
          if (m_window.IsChecked(IDC_EXPOSURE_TIMER)) ShowStoredExposure();
          GreyExposureLed(*this);
        }
        m_window.EnableControl(IDC_SHUTTER_CLOSE, false);
        m_window.EnableControl(IDC_SHUTTER_OPEN, true);
        return 1;
      });
}

std::uint8_t COrvaneGUIV2Dlg::QueryExposure() {
  // Has no button of its own that the operator sees; Down stands in for it.
  const std::uint8_t result = RunProcedure(
      IDC_EXPOSURE_DOWN, [] { return std::optional<std::string>(kCmdExposureQuery); },
      [this](ReplyCode code) -> std::uint8_t {
        if (code != RC_DATA) return 1;
        const int tenths = m_exchange.ParseNumber();
        // A time the unit should not hold is ignored without a word.
        if (tenths >= kExposureMinTenths && tenths <= kExposureMaxTenths) {
          const std::string text = ExposureDisplayText(tenths);
          m_window.SetText(IDC_EXPOSURE_EDIT, text);
          m_strExposure = text;
        }
        return 1;
      });
  m_window.EnableControl(IDC_EXPOSURE_DOWN, true);
  return result;
}

std::uint8_t COrvaneGUIV2Dlg::SetExposure() {
  return RunProcedure(
      IDC_EXPOSURE_SET,
      [this]() -> std::optional<std::string> {
        const std::optional<std::int32_t> tenths =
            AcceptedExposure(m_window.GetText(IDC_EXPOSURE_EDIT));
        if (tenths) return ExposureCommand(*tenths);
        m_window.ShowMessage("Value is not allowed", "Warning", MsgButtons::kOk, MsgIcon::kWarning);
        ShowStoredExposure();
        return std::nullopt;
      },
      [this](ReplyCode code) -> std::uint8_t {
        if (code != RC_ACK) return 1;
        const std::uint8_t answered = QueryExposure();
        // Showing the unit's time may have counted as an edit and enabled Set again.
        m_window.EnableControl(IDC_EXPOSURE_SET, false);
        return answered == 0 ? 0 : 1;
      });
}

std::uint8_t COrvaneGUIV2Dlg::StepExposure(bool up) {
  const int button = up ? IDC_EXPOSURE_UP : IDC_EXPOSURE_DOWN;
  return RunProcedure(
      button, [this] { return std::optional<std::string>(ExposureCommand(m_nCommandArg)); },
      [this](ReplyCode code) -> std::uint8_t {
        if (code != RC_ACK) return 1;
        return QueryExposure() == 0 ? 0 : 1;
      },
      [this, button] { m_window.EnableControl(button, true); });
}

void COrvaneGUIV2Dlg::StartCountdown(std::int64_t left_ms) {
  if (!m_bCountdownTimerOn) {
    m_window.StartTimer(kCountdownTimerId, kCountdownTimerMs);
    m_nCountdownTimer = kCountdownTimerId;
    m_bCountdownTimerOn = 1;
  }
  m_nCountdownEndMs = m_clock.NowMs() + left_ms;
  SetAppearance(kExposureLedIndex, LED_RED, LED_LIT, LED_ROUND);
}

// The tick only refreshes the display: the time left is read from the clock, so ticks lost
// while an exchange held the thread neither slow the countdown nor end it early. The countdown
// only shows the time; the unit closes the shutter itself when it runs out.
void COrvaneGUIV2Dlg::OnCountdownTick() {
  const std::int64_t left_ms = m_nCountdownEndMs - m_clock.NowMs();
  if (left_ms <= 0) {
    m_window.EnableControl(IDC_SHUTTER_OPEN, true);
    m_window.EnableControl(IDC_SHUTTER_CLOSE, false);
    EndExposure();
    return;
  }
  m_window.SetText(IDC_EXPOSURE_EDIT, ExposureLeftText(left_ms));
  if (m_nIntensityIndex != 0) return;
  // At 0% the unit gives no light, so no time counts until an intensity change resumes it.
  m_nCountdownLeftMs = left_ms;
  StopCountdownTimer(*this);
  GreyExposureLed(*this);
}

void COrvaneGUIV2Dlg::EndExposure() {
  // The text goes back while the exposure still counts as active.
  ShowStoredExposure();
  SetEditState(kEditNormal);
  m_window.EnableControl(IDC_EXPOSURE_SET, m_bSetEnabledBeforeExposure);
  m_bExposureActive = 0;
  StopCountdownTimer(*this);
  GreyExposureLed(*this);
}

void COrvaneGUIV2Dlg::ShowStoredExposure() {
  m_bWritingStoredExposure = true;
  m_window.SetText(IDC_EXPOSURE_EDIT, m_strExposure);
  m_bWritingStoredExposure = false;
}

void COrvaneGUIV2Dlg::OnExposureUpClicked() { QueueExposureStep(*this, true); }

void COrvaneGUIV2Dlg::OnExposureDownClicked() { QueueExposureStep(*this, false); }

void COrvaneGUIV2Dlg::OnExposureTimerClicked() {
  m_window.EnableControl(IDC_EXPOSURE_EDIT, m_window.IsChecked(IDC_EXPOSURE_TIMER));
}

void COrvaneGUIV2Dlg::OnExposureEditChange() {
  // Text written by the panel also arrives here; it counts as the operator's only while
  // the operator is in the box and no exposure is showing its countdown there. The stored time
  // that the panel puts back is never the operator's.
  if (m_bWritingStoredExposure || m_window.FocusedControl() != IDC_EXPOSURE_EDIT ||
      m_bExposureActive) {
    return;
  }
  SetEditState(kEditEdited);
  m_window.EnableControl(IDC_EXPOSURE_SET, true);
}

void COrvaneGUIV2Dlg::OnExposureEnter() {
  if (m_window.FocusedControl() != IDC_EXPOSURE_EDIT || m_bExposureActive) return;
  const std::string text = m_window.GetText(IDC_EXPOSURE_EDIT);
  // Either text is written first; its change notification marks the box edited and enables
  // Set, and the steps after it decide.
  if (AcceptedExposure(text)) {
    m_window.SetText(IDC_EXPOSURE_EDIT, text);
    m_window.EnableControl(IDC_EXPOSURE_SET, true);
    SetEditState(kEditNormal);
  } else {
    m_window.SetText(IDC_EXPOSURE_EDIT, std::string(kExposureRangeHint));
    m_window.EnableControl(IDC_EXPOSURE_SET, false);
    SetEditState(kEditInvalid);
  }
}

void COrvaneGUIV2Dlg::SetEditState(std::uint8_t state) {
  if (state == m_nEditState) return;
  m_nEditState = state;
  m_window.RedrawControl(IDC_EXPOSURE_EDIT);
}

std::optional<ControlColours> COrvaneGUIV2Dlg::OnCtlColor(int control) {
  if (control != IDC_EXPOSURE_EDIT || m_nEditState >= std::size(kExposureEditColours)) {
    return std::nullopt;
  }
  return kExposureEditColours[m_nEditState];
}

}  // namespace orvane
