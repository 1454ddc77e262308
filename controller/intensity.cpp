#include <cstdint>
#include <optional>
#include <string_view>

#include "controller/intensity_levels.h"
#include "controller/orvane_dialog.h"
#include "controller/procedure_frame.h"
#include "link/command_set.h"
#include "ui/control_ids.h"

namespace orvane {

namespace {

constexpr int kTopLevel = kIntensityLevelCount - 1;

}  // namespace

void COrvaneGUIV2Dlg::ResumeStandingCountdown() {
  // From the time that was left when it stopped; whatever has been typed over the edit box
  // meanwhile is no exposure time.
  if (m_bExposureActive && !countdown_timer_.IsRunning()) StartCountdown(countdown_left_ms_);
}

std::uint8_t COrvaneGUIV2Dlg::StepIntensity(int own_button, std::uint8_t target,
                                            bool may_resume_countdown) {
  const ProcedureFrame frame(*this, own_button);
  const std::optional<std::string_view> command = IntensityCommand(target);
  if (!command) return 1;
  return frame.Exchange(*command,
                        [this, own_button, may_resume_countdown](ReplyCode code) -> std::uint8_t {
                          if (code != RC_ACK) {
                            // A reply the unit should not give is no refusal: the button comes
                            // back.
                            window_.EnableControl(own_button, true);
                            return 1;
                          }
                          if (may_resume_countdown) ResumeStandingCountdown();
                          const std::uint8_t answered = QueryIntensity();
                          window_.EnableControl(own_button, true);
                          return answered == 0 ? 0 : 1;
                        });
}

void COrvaneGUIV2Dlg::QueueIntensityStep(int button, int target, PendingCommand code) {
  QueueStep(button, code,
            IntensityCommand(target) ? std::optional<std::int32_t>(target) : std::nullopt,
            [this] { window_.ComboSetCurSel(IDC_INTENSITY_LIST, m_nIntensityIndex); });
}

std::uint8_t COrvaneGUIV2Dlg::QueryIntensity(bool keep_pick) {
  // Anything but a level of the list is ignored without a word.
  return QueryNumber(IDC_INTENSITY_GET, kCmdIntensityQuery, 0, kTopLevel,
                     [this, keep_pick](int level) {
                       m_nIntensityIndex = static_cast<std::uint8_t>(level);
                       if (keep_pick) return;
                       window_.ComboSetCurSel(IDC_INTENSITY_LIST, level);
                       window_.EnableControl(IDC_INTENSITY_SET, false);
                     });
}

bool COrvaneGUIV2Dlg::IntensityPickWaits() { return !window_.IsDisabled(IDC_INTENSITY_SET); }

std::uint8_t COrvaneGUIV2Dlg::SetIntensity() {
  const ProcedureFrame frame(*this, IDC_INTENSITY_SET);
  // No selection (-1) reads as 255 and is refused with the rest.
  const auto selection = static_cast<std::uint8_t>(window_.ComboGetCurSel(IDC_INTENSITY_LIST));
  const std::optional<std::string_view> command = IntensityCommand(selection);
  if (!command) {
    window_.ShowMessage("Value is not allowed", "Warning", MsgButtons::kOk, MsgIcon::kWarning);
    window_.ComboSetCurSel(IDC_INTENSITY_LIST, m_nIntensityIndex);
    return 1;
  }
  return frame.Exchange(*command, [this](ReplyCode code) -> std::uint8_t {
    if (code != RC_ACK) {
      // A reply the unit should not give is no refusal: the button comes back.
      window_.EnableControl(IDC_INTENSITY_SET, true);
      return 1;
    }
    ResumeStandingCountdown();
    return QueryIntensity() == 0 ? 0 : 1;
  });
}

std::uint8_t COrvaneGUIV2Dlg::IntensityUp(std::uint8_t target) {
  return StepIntensity(IDC_INTENSITY_UP, target, true);
}

std::uint8_t COrvaneGUIV2Dlg::IntensityDown(std::uint8_t target) {
  // Read before the step's re-query: a step down accepted at 0% leaves the exposure standing.
  return StepIntensity(IDC_INTENSITY_DOWN, target, m_nIntensityIndex != 0);
}

void COrvaneGUIV2Dlg::OnIntensityUpClicked() {
  const int current = window_.ComboGetCurSel(IDC_INTENSITY_LIST);
  // The top level is sent again rather than refused; no selection steps up to the bottom.
  const int target = current == kTopLevel ? kTopLevel : current + 1;
  QueueIntensityStep(IDC_INTENSITY_UP, target, PC_INTENSITY_UP);
}

void COrvaneGUIV2Dlg::OnIntensityDownClicked() {
  const int current = window_.ComboGetCurSel(IDC_INTENSITY_LIST);
  // The bottom level is sent again rather than refused; no selection gives no level.
  const int target = current == 0 ? 0 : current - 1;
  QueueIntensityStep(IDC_INTENSITY_DOWN, target, PC_INTENSITY_DOWN);
}

void COrvaneGUIV2Dlg::OnIntensitySelChange() { window_.EnableControl(IDC_INTENSITY_SET, true); }

}  // namespace orvane
