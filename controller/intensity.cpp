// STUB: to be replaced by the intensity owner.
#include "controller/orvane_dialog.h"

namespace orvane {

std::uint8_t COrvaneGUIV2Dlg::QueryIntensity() { return 1; }
std::uint8_t COrvaneGUIV2Dlg::SetIntensity() { return 1; }
std::uint8_t COrvaneGUIV2Dlg::IntensityUp(std::uint8_t) { return 1; }
std::uint8_t COrvaneGUIV2Dlg::IntensityDown(std::uint8_t) { return 1; }
void COrvaneGUIV2Dlg::OnIntensityUpClicked() {}
void COrvaneGUIV2Dlg::OnIntensityDownClicked() {}
void COrvaneGUIV2Dlg::OnIntensitySelChange() {}

}  // namespace orvane
