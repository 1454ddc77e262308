#include "controller/orvane_dialog.h"

#include <string>
#include <utility>

#include "controller/click_table.h"
#include "controller/intensity_levels.h"
#include "ui/control_ids.h"

namespace orvane {

namespace {

// The clicks that do more than queue a command.
using ClickHandler = void (COrvaneGUIV2Dlg::*)();
struct OwnClickHandler {
  int control;
  ClickHandler handler;
};

constexpr OwnClickHandler kOwnClickHandlers[] = {
    {IDC_CONNECT, &COrvaneGUIV2Dlg::OnConnectClicked},
    {IDC_LAMP_OFF, &COrvaneGUIV2Dlg::OnLampOffClicked},
    {IDC_INTENSITY_UP, &COrvaneGUIV2Dlg::OnIntensityUpClicked},
    {IDC_INTENSITY_DOWN, &COrvaneGUIV2Dlg::OnIntensityDownClicked},
    {IDC_EXPOSURE_UP, &COrvaneGUIV2Dlg::OnExposureUpClicked},
    {IDC_EXPOSURE_DOWN, &COrvaneGUIV2Dlg::OnExposureDownClicked},
    {IDC_EXPOSURE_TIMER, &COrvaneGUIV2Dlg::OnExposureTimerClicked},
};

}  // namespace

COrvaneGUIV2Dlg::COrvaneGUIV2Dlg(Window& window, SerialDevice& device, Clock& clock,
                                 PortLister list_ports)
    : m_window(window),
      m_clock(clock),
      m_listPorts(std::move(list_ports)),
      m_port(device, window),
      m_exchange(m_port, clock) {
  // A timed-out attempt is the first sign that the operator will wait: an answer in time
  // never shows the wait.
  m_exchange.SetAttemptTimeoutListener([this] { ShowWaitingOnUnit(); });
}

void COrvaneGUIV2Dlg::OnInitDialog() {
  // Inserted at fixed rows, so row i is level i whatever order the list sorts into.
  for (int i = 0; i < kIntensityLevelCount; ++i) {
    m_window.ComboInsertString(IDC_INTENSITY_LIST, i, std::string(kIntensityLevels[i].list_text));
  }
  ScanComPorts();
  ResetPanel();
  m_window.EnableControl(IDC_DISCONNECT, false);
  m_window.EnableControl(IDC_CONNECT, true);
}

void COrvaneGUIV2Dlg::OnClicked(int control) {
  for (const OwnClickHandler& own : kOwnClickHandlers) {
    if (own.control == control) {
      (this->*own.handler)();
      return;
    }
  }
  const QueuingClick* click = FindQueuingClick(control);
  if (click == nullptr || (click->blocked_by_exposure && m_bExposureActive)) return;
  QueueCommand(click->code);
}

void COrvaneGUIV2Dlg::OnEditChange(int control) {
  if (control == IDC_EXPOSURE_EDIT) OnExposureEditChange();
}

void COrvaneGUIV2Dlg::OnSelChange(int control) {
  if (control == IDC_INTENSITY_LIST) OnIntensitySelChange();
}

void COrvaneGUIV2Dlg::OnDropDown(int control) {
  if (control == IDC_PORT_LIST) RefreshPortList();
}

void COrvaneGUIV2Dlg::OnTimer(int timer_id) {
  if (timer_id == kPollTimerId) {
    OnPollTick();
  } else if (timer_id == kCountdownTimerId) {
    OnCountdownTick();
  }
}

bool COrvaneGUIV2Dlg::PreTranslateKeyDown(int key) {
  if (key != kKeyReturn || m_window.FocusedControl() != IDC_EXPOSURE_EDIT || m_bExposureActive) {
    return false;
  }
  OnExposureEnter();
  return true;
}

void COrvaneGUIV2Dlg::OnMenuCommand(int command) {
  if (command == ID_MENU_EXIT) OnExit();
}

}  // namespace orvane
