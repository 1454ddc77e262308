// STUB: to be replaced by the scheduler/session owner.
#include "controller/orvane_dialog.h"

namespace orvane {

COrvaneGUIV2Dlg::COrvaneGUIV2Dlg(Window& window, SerialDevice& device, Clock& clock,
                                 PortLister list_ports)
    : m_window(window),
      m_clock(clock),
      m_listPorts(std::move(list_ports)),
      m_port(device, window),
      m_exchange(m_port, clock) {}

void COrvaneGUIV2Dlg::OnInitDialog() {}
void COrvaneGUIV2Dlg::OnClicked(int) {}
void COrvaneGUIV2Dlg::OnEditChange(int) {}
void COrvaneGUIV2Dlg::OnSelChange(int) {}
void COrvaneGUIV2Dlg::OnTimer(int) {}
void COrvaneGUIV2Dlg::OnKickIdle() {}
bool COrvaneGUIV2Dlg::PreTranslateKeyDown(int) { return false; }
void COrvaneGUIV2Dlg::OnCancel() {}
void COrvaneGUIV2Dlg::OnMenuCommand(int) {}

void COrvaneGUIV2Dlg::ScanComPorts() {}
void COrvaneGUIV2Dlg::OnConnectClicked() {}
void COrvaneGUIV2Dlg::ConnectUnit() {}
std::uint8_t COrvaneGUIV2Dlg::ConnectInit() { return 1; }
std::uint8_t COrvaneGUIV2Dlg::Disconnect() { return 1; }
void COrvaneGUIV2Dlg::FailurePath() {}
void COrvaneGUIV2Dlg::ResetPanel() {}
void COrvaneGUIV2Dlg::OnExit() {}
void COrvaneGUIV2Dlg::QueueCommand(PendingCommand) {}
std::uint8_t COrvaneGUIV2Dlg::RunPending() { return 1; }
std::uint8_t COrvaneGUIV2Dlg::RunProcedure(int, const std::function<std::optional<std::string>()>&,
                                           const std::function<std::uint8_t(ReplyCode)>&,
                                           const std::function<void()>&) {
  return 1;
}
void COrvaneGUIV2Dlg::StopPollTimer() {}
void COrvaneGUIV2Dlg::StartPollTimer() {}
void COrvaneGUIV2Dlg::SetAppearance(int, int, int, int) {}

std::uint8_t COrvaneGUIV2Dlg::QueryStatus() { return 1; }
std::uint8_t COrvaneGUIV2Dlg::QueryLampHours() { return 1; }
std::uint8_t COrvaneGUIV2Dlg::QueryVersion() { return 1; }
std::uint8_t COrvaneGUIV2Dlg::ClearAlarm() { return 1; }
std::uint8_t COrvaneGUIV2Dlg::LampOn() { return 1; }
std::uint8_t COrvaneGUIV2Dlg::LampOff() { return 1; }
std::uint8_t COrvaneGUIV2Dlg::SendInitCommand() { return 1; }
void COrvaneGUIV2Dlg::OnLampOffClicked() {}

}  // namespace orvane
