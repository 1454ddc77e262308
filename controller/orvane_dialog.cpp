/*
 * Builds the main dialog's controller and routes the window's events to its procedures. The
 * constructor wires the port, the exchange over it, the scripts' socket server and both dialog
 * timers, and hands the exchange its observers. A click first goes to the handlers that do more
 * than queue. Otherwise it goes to the queuing click table, whose command waits in the one slot
 * until idle. Edit, selection, drop-down, timer, key and menu events are passed on only for the
 * control or id they concern.
 */
#include "controller/orvane_dialog.h"

#include <string>
#include <utility>

#include "controller/click_table.h"
#include "controller/intensity_levels.h"
#include "ui/control_ids.h"

namespace orvane {

// Members are built in declaration order, so m_port exists before exchange_ is bound to it; the
// script server's reporter captures the window, not this.
COrvaneGUIV2Dlg::COrvaneGUIV2Dlg(Window& window, SerialDevice& device, Clock& clock,
                                 PortLister list_ports, AttemptObserver record_attempt,
                                 OwedWaitObserver record_owed_wait)
    : window_(window),
      clock_(clock),
      list_ports_(std::move(list_ports)),
      m_port(device),
      exchange_(m_port, clock),
      script_server_(
          window,
          [&window](const std::string& line) { window.ReportToConsole("OrvaneGUIV2: " + line); }),
      poll_timer_(window, kPollTimerId, kPollTimerMs),
      countdown_timer_(window, kCountdownTimerId, kCountdownTimerMs) {
  exchange_.SetAttemptObserver(std::move(record_attempt));
  exchange_.SetOwedWaitObserver(std::move(record_owed_wait));
  // A timed-out attempt or a wait for replies owed to an earlier exchange is the first sign
  // that the operator will wait: an answer in time never shows the wait.
  exchange_.SetWaitingListener([this] { ShowWaitingOnUnit(); });
}

ControllerView COrvaneGUIV2Dlg::View() const {
  // Flags are stored as bytes: connected and busy count as set only when exactly 1, the others
  // when non-zero.
  return {.connected = m_bConnected == 1,
          .polling = m_bPolling != 0,
          .busy = m_bBusy == 1,
          .pending = m_nPendingCommand,
          .exposure_active = m_bExposureActive != 0,
          .lamp_ready = m_bLampReady != 0,
          .lamp_refresh_pending = m_bLampRefreshPending != 0,
          .intensity_index = m_nIntensityIndex,
          .edit_state = m_nEditState,
          .stored_exposure = m_strExposure,
          .ports = m_ports};
}

void COrvaneGUIV2Dlg::OnInitDialog() {
  // Inserted at fixed rows, so row i is level i whatever order the list sorts into.
  for (int i = 0; i < kIntensityLevelCount; ++i) {
    window_.ComboInsertString(IDC_INTENSITY_LIST, i, std::string(kIntensityLevels[i].list_text));
  }
  ScanComPorts();
  ResetPanel();
  // No session exists until the unit accepts Connect, so only Connect is usable at start-up.
  window_.EnableControl(IDC_DISCONNECT, false);
  window_.EnableControl(IDC_CONNECT, true);
}

void COrvaneGUIV2Dlg::OnClicked(int control) {
  // The clicks that do more than queue a command.
  struct OwnClickHandler {
    int control;
    void (COrvaneGUIV2Dlg::*handler)();
  };
  static constexpr OwnClickHandler kOwnClickHandlers[] = {
      {IDC_CONNECT, &COrvaneGUIV2Dlg::OnConnectClicked},
      {IDC_LAMP_OFF, &COrvaneGUIV2Dlg::OnLampOffClicked},
      {IDC_INTENSITY_UP, &COrvaneGUIV2Dlg::OnIntensityUpClicked},
      {IDC_INTENSITY_DOWN, &COrvaneGUIV2Dlg::OnIntensityDownClicked},
      {IDC_EXPOSURE_UP, &COrvaneGUIV2Dlg::OnExposureUpClicked},
      {IDC_EXPOSURE_DOWN, &COrvaneGUIV2Dlg::OnExposureDownClicked},
      {IDC_EXPOSURE_TIMER, &COrvaneGUIV2Dlg::OnExposureTimerClicked},
  };
  for (const OwnClickHandler& own : kOwnClickHandlers) {
    if (own.control == control) {
      (this->*own.handler)();
      return;
    }
  }
  // The click is dropped if its control has no entry in the click table, or if the entry is
  // blocked by exposure while a timed exposure runs; QueueCommand also drops it while busy.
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
    poll_timer_.Ticked();
    OnPollTick();
  } else if (timer_id == kCountdownTimerId) {
    OnCountdownTick();
  }
}

bool COrvaneGUIV2Dlg::PreTranslateKeyDown(int key) {
  // Return is consumed as Enter only in the exposure edit box and only while no timed exposure
  // runs, since the box then shows the time left; every other key passes through.
  if (key != kKeyReturn || window_.FocusedControl() != IDC_EXPOSURE_EDIT || m_bExposureActive) {
    return false;
  }
  OnExposureEnter();
  return true;
}

void COrvaneGUIV2Dlg::OnMenuCommand(int command) {
  if (command == ID_MENU_EXIT) OnExit();
}

}  // namespace orvane
