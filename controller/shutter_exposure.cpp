// STUB: to be replaced by the shutter/exposure owner.
#include "controller/orvane_dialog.h"

namespace orvane {

std::uint8_t COrvaneGUIV2Dlg::OpenShutter() { return 1; }
std::uint8_t COrvaneGUIV2Dlg::CloseShutter() { return 1; }
std::uint8_t COrvaneGUIV2Dlg::QueryExposure() { return 1; }
std::uint8_t COrvaneGUIV2Dlg::SetExposure() { return 1; }
std::uint8_t COrvaneGUIV2Dlg::StepExposure(bool) { return 1; }
void COrvaneGUIV2Dlg::StartCountdown(const std::string&) {}
void COrvaneGUIV2Dlg::OnCountdownTick() {}
void COrvaneGUIV2Dlg::OnExposureUpClicked() {}
void COrvaneGUIV2Dlg::OnExposureDownClicked() {}
void COrvaneGUIV2Dlg::OnExposureTimerClicked() {}
void COrvaneGUIV2Dlg::OnExposureEditChange() {}
void COrvaneGUIV2Dlg::OnExposureEnter() {}
void COrvaneGUIV2Dlg::SetEditState(std::uint8_t) {}
std::optional<ControlColours> COrvaneGUIV2Dlg::OnCtlColor(int) { return std::nullopt; }

}  // namespace orvane
