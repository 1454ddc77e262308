#include "tests/support/panel_fixture.h"

#include <utility>

#include "ui/control_ids.h"

namespace orvane::test {

namespace {
// Far beyond any warm-up a test sets, so that a lamp that never gets ready fails the helper.
constexpr std::int64_t kLampReadyLimitMs = 60'000;
}  // namespace

PanelFixture::PanelFixture(std::vector<PortInfo> found) : ports(std::move(found)) {
  device.AddPort(kPortPath);
  window.Attach(dlg);
  window.InitDialog();
  window.Settle();
}

bool PanelFixture::Connect() {
  window.Click(IDC_CONNECT);
  window.Settle();
  const ControllerView view = dlg.View();
  return view.connected && view.polling;
}

bool PanelFixture::LampReady() {
  window.Click(IDC_LAMP_ON);
  return window.RunUntil([this] { return window.IsEnabled(IDC_LAMP_OFF); }, kLampReadyLimitMs);
}

bool PanelFixture::ConnectWithLampReady() {
  unit.SetWarmupMs(0);
  return Connect() && LampReady();
}

bool PanelFixture::StartTimedExposure() {
  if (!window.IsChecked(IDC_EXPOSURE_TIMER)) return false;
  // The button takes the focus, as under the operator's pointer.
  window.SetFocus(IDC_SHUTTER_OPEN);
  window.Click(IDC_SHUTTER_OPEN);
  window.Settle();
  return dlg.View().exposure_active && window.TimerRunning(kCountdownTimerId);
}

}  // namespace orvane::test
