#include "tests/support/panel_fixture.h"

#include "ui/control_ids.h"

namespace orvane::test {

namespace {
// Far beyond any warm-up a test sets, so that a lamp that never gets ready fails the helper.
constexpr std::int64_t kLampReadyLimitMs = 60'000;
}  // namespace

PanelFixture::PanelFixture() {
  device.AddPort(kPortPath);
  window.Attach(dlg);
  window.InitDialog();
  window.Settle();
}

bool PanelFixture::Connect() {
  window.Click(IDC_CONNECT);
  window.Settle();
  return dlg.m_bConnected == 1 && dlg.m_bPolling == 1;
}

bool PanelFixture::LampReady() {
  window.Click(IDC_LAMP_ON);
  return window.RunUntil([this] { return window.IsEnabled(IDC_LAMP_OFF); }, kLampReadyLimitMs);
}

}  // namespace orvane::test
