#include <cstdint>
#include <optional>
#include <string>

#include "controller/intensity_levels.h"
#include "controller/orvane_dialog.h"
#include "link/command_set.h"
#include "ui/control_ids.h"

namespace orvane {

namespace {

constexpr int kTopLevel = kIntensityLevelCount - 1;

// An accepted intensity change sets a timed exposure that stood still at 0% going again, from
// the time that was left when it stopped; whatever has been typed over the edit box meanwhile
// is no exposure time.
void ResumeStandingCountdown(COrvaneGUIV2Dlg& dlg) {
  if (dlg.m_bExposureActive && !dlg.m_bCountdownTimerOn) {
    dlg.StartCountdown(dlg.m_nCountdownLeftMs);
  }
}

// Up and Down: step to `target`; an acknowledged step is read back at once.
std::uint8_t StepIntensity(COrvaneGUIV2Dlg& dlg, int own_button, std::uint8_t target,
                           bool may_resume_countdown) {
  return dlg.RunProcedure(
      own_button,
      [target]() -> std::optional<std::string> {
        const std::optional<std::string_view> command = IntensityCommand(target);
        if (!command) return std::nullopt;
        return std::string(*command);
      },
      [&dlg, own_button, may_resume_countdown](ReplyCode code) -> std::uint8_t {
        if (code != RC_ACK) {
          // A reply the unit should not give is no refusal: the button comes back.
          dlg.m_window.EnableControl(own_button, true);
          return 1;
        }
        if (may_resume_countdown) ResumeStandingCountdown(dlg);
        const std::uint8_t answered = dlg.QueryIntensity();
        dlg.m_window.EnableControl(own_button, true);
        return answered == 0 ? 0 : 1;
      });
}

// Up and Down clicks: queue the step to `target`, or refuse a level outside the list.
void QueueIntensityStep(COrvaneGUIV2Dlg& dlg, int button, int target, PendingCommand code) {
  if (dlg.m_bBusy) return;
  dlg.m_window.EnableControl(button, false);
  dlg.m_nCommandArg = target;
  if (IntensityCommand(target)) {
    dlg.QueueCommand(code);
    return;
  }
  dlg.m_window.ShowMessage("Value is not allowed", "Error", MsgButtons::kOk, MsgIcon::kError);
  dlg.m_window.ComboSetCurSel(IDC_INTENSITY_LIST, dlg.m_nIntensityIndex);
  dlg.m_window.EnableControl(button, true);
}

}  // namespace

std::uint8_t COrvaneGUIV2Dlg::QueryIntensity() {
  const std::uint8_t result = RunProcedure(
      IDC_INTENSITY_GET, [] { return std::optional<std::string>(kCmdIntensityQuery); },
      [this](ReplyCode code) -> std::uint8_t {
        if (code != RC_DATA) return 1;
        const int level = m_exchange.ParseNumber();
        // Anything but a level of the list is ignored without a word.
        if (level >= 0 && level < kIntensityLevelCount) {
          m_window.ComboSetCurSel(IDC_INTENSITY_LIST, level);
          m_nIntensityIndex = static_cast<std::uint8_t>(level);
          m_window.EnableControl(IDC_INTENSITY_SET, false);
        }
        return 1;
      });
  m_window.EnableControl(IDC_INTENSITY_GET, true);
  return result;
}

std::uint8_t COrvaneGUIV2Dlg::SetIntensity() {
  return RunProcedure(
      IDC_INTENSITY_SET,
      [this]() -> std::optional<std::string> {
        // No selection (-1) reads as 255 and is refused with the rest.
        const auto selection =
            static_cast<std::uint8_t>(m_window.ComboGetCurSel(IDC_INTENSITY_LIST));
        if (const std::optional<std::string_view> command = IntensityCommand(selection)) {
          return std::string(*command);
        }
        m_window.ShowMessage("Value is not allowed", "Warning", MsgButtons::kOk, MsgIcon::kWarning);
        m_window.ComboSetCurSel(IDC_INTENSITY_LIST, m_nIntensityIndex);
        return std::nullopt;
      },
      [this](ReplyCode code) -> std::uint8_t {
        if (code != RC_ACK) {
          // A reply the unit should not give is no refusal: the button comes back.
          m_window.EnableControl(IDC_INTENSITY_SET, true);
          return 1;
        }
        ResumeStandingCountdown(*this);
        return QueryIntensity() == 0 ? 0 : 1;
      });
}

std::uint8_t COrvaneGUIV2Dlg::IntensityUp(std::uint8_t target) {
  return StepIntensity(*this, IDC_INTENSITY_UP, target, true);
}

std::uint8_t COrvaneGUIV2Dlg::IntensityDown(std::uint8_t target) {
  // Read before the step's re-query: a step down accepted at 0% leaves the exposure standing.
  return StepIntensity(*this, IDC_INTENSITY_DOWN, target, m_nIntensityIndex != 0);
}

void COrvaneGUIV2Dlg::OnIntensityUpClicked() {
  const int current = m_window.ComboGetCurSel(IDC_INTENSITY_LIST);
  // The top level is sent again rather than refused; no selection steps up to the bottom.
  const int target = current == kTopLevel ? kTopLevel : current + 1;
  QueueIntensityStep(*this, IDC_INTENSITY_UP, target, PC_INTENSITY_UP);
}

void COrvaneGUIV2Dlg::OnIntensityDownClicked() {
  const int current = m_window.ComboGetCurSel(IDC_INTENSITY_LIST);
  // The bottom level is sent again rather than refused; no selection gives no level.
  const int target = current == 0 ? 0 : current - 1;
  QueueIntensityStep(*this, IDC_INTENSITY_DOWN, target, PC_INTENSITY_DOWN);
}

void COrvaneGUIV2Dlg::OnIntensitySelChange() { m_window.EnableControl(IDC_INTENSITY_SET, true); }

}  // namespace orvane
