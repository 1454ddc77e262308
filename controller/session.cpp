#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "controller/orvane_dialog.h"
#include "link/command_set.h"
#include "link/serial_port.h"
#include "ui/control_ids.h"
#include "ui/led_slots.h"

namespace orvane {

namespace {

struct ControlState {
  int control;
  bool enabled;
};

// What the post-connect initialisation opens up, in this order. The lamp, shutter, alarm and
// lamp-hours controls are not here: the first status reply sets them from the unit's state.
constexpr ControlState kSessionControls[] = {
    {IDC_STATUS_GET, true},     {IDC_INTENSITY_SET, false}, {IDC_INTENSITY_GET, true},
    {IDC_EXPOSURE_GET, true},   {IDC_EXPOSURE_SET, false},  {IDC_VERSION_GET, true},
    {IDC_INTENSITY_UP, true},   {IDC_INTENSITY_DOWN, true}, {IDC_EXPOSURE_UP, true},
    {IDC_EXPOSURE_DOWN, true},  {IDC_EXPOSURE_EDIT, true},  {IDC_VERSION_EDIT, true},
    {IDC_INTENSITY_LIST, true}, {IDC_EXPOSURE_TIMER, true},
};

// Said once a port: which ports the operator cannot open, and the group whose members can.
std::string DeniedPortsLine(const std::vector<DeniedPort>& denied) {
  std::string ports;
  std::vector<std::string> groups;
  for (const DeniedPort& port : denied) {
    ports += (ports.empty() ? "" : ", ") + port.path;
    if (!port.group.empty() && std::ranges::find(groups, port.group) == groups.end()) {
      groups.push_back(port.group);
    }
  }
  std::string line = "OrvaneGUIV2: left out of the port list for lack of permission: " + ports;
  if (groups.empty()) return line + "; ask the administrator for access";
  for (const std::string& group : groups) {
    line += (group == groups.front() ? "; join the group " : " or ") + group;
    line += " (sudo usermod -aG " + group + " $USER)";
  }
  return line + " and log in again";
}

constexpr const char* kNoResponseOnConnect =
    "No response from Unit. Check connections and/or COM port.\r\n"
    " Then reconnect after closing this window.";

}  // namespace

void COrvaneGUIV2Dlg::ScanComPorts() {
  FillPortList(list_ports_());
  if (!m_ports.empty()) window_.ComboSetCurSel(IDC_PORT_LIST, 0);
}

void COrvaneGUIV2Dlg::FillPortList(PortScan scan) {
  window_.ComboResetContent(IDC_PORT_LIST);
  m_ports = std::move(scan.ports);
  for (int row = 0; row < static_cast<int>(m_ports.size()); ++row) {
    window_.ComboAddString(IDC_PORT_LIST, m_ports[row].path);
    window_.ComboSetItemDescription(IDC_PORT_LIST, row, m_ports[row].description);
  }
  std::erase_if(scan.denied,
                [this](const DeniedPort& port) { return !denied_told_.insert(port.path).second; });
  if (!scan.denied.empty()) window_.ReportToConsole(DeniedPortsLine(scan.denied));
}

void COrvaneGUIV2Dlg::RefreshPortList() {
  // A port that this panel holds open (after a refused "tt") would fail the scan's own open
  // and drop out of the list.
  if (m_bConnected || m_port.m_bPortOpen) return;
  const std::string shown = window_.GetText(IDC_PORT_LIST);
  const int row = window_.ComboGetCurSel(IDC_PORT_LIST);
  const bool typed =
      row < 0 || row >= static_cast<int>(m_ports.size()) || m_ports[row].path != shown;
  FillPortList(list_ports_());
  const auto listed =
      std::ranges::find_if(m_ports, [&shown](const PortInfo& port) { return port.path == shown; });
  if (listed != m_ports.end()) {
    window_.ComboSetCurSel(IDC_PORT_LIST, static_cast<int>(listed - m_ports.begin()));
  } else if (typed && !shown.empty()) {
    // A path the operator typed stays in the edit field, with no row selected.
    window_.SetText(IDC_PORT_LIST, shown);
  } else if (!m_ports.empty()) {
    // The port that was selected has gone: the first one is offered, as at start-up.
    window_.ComboSetCurSel(IDC_PORT_LIST, 0);
  }
}

void COrvaneGUIV2Dlg::OnConnectClicked() {
  // The port the box shows: a row names its port by its path, and any other text typed into
  // the box's edit field is opened as a device path, as one named on the command line.
  port_to_open_ = window_.GetText(IDC_PORT_LIST);
  const auto listed = std::ranges::find_if(
      m_ports, [this](const PortInfo& port) { return port.path == port_to_open_; });
  if (listed != m_ports.end()) {
    window_.ComboSetCurSel(IDC_PORT_LIST, static_cast<int>(listed - m_ports.begin()));
  }
  m_nPendingCommand = PC_CONNECT;
  m_bLampRefreshPending = 1;
  ConnectUnit();
}

void COrvaneGUIV2Dlg::ConnectUnit() {
  // A port still open after a refused "tt" may be another than the one to open now.
  exchange_.LetGoOfPort();
  // Each step closes the port itself when it fails; a configuration step that failed is told
  // before the failure to open. The box says no more than that; why goes to the console.
  if (!m_port.OpenPort(port_to_open_) || !m_port.ApplySettings() || !m_port.ApplyTimeouts()) {
    EndWaitingOnUnit();
    if (const auto step = m_port.FailedStep()) {
      if (const auto message = MessageOfFailedStep(*step)) {
        window_.ShowMessage(std::string(message->text), std::string(message->caption),
                            MsgButtons::kOk, MsgIcon::kError);
      }
      window_.ReportToConsole("OrvaneGUIV2: " + port_to_open_ +
                              " cannot be set to the unit's line format");
    } else {
      window_.ReportToConsole("OrvaneGUIV2: " + m_port.LastOpenDetail());
    }
    m_bConnected = 0;
    window_.ShowMessage("Connot open selected COM, try again", "Error", MsgButtons::kOk,
                        MsgIcon::kWarning);
    return;
  }
  m_port.Purge();
  const ReplyCode code = exchange_.SendCommand(kCmdStartSession);
  // A start neither taken nor refused ends with the port let go of, before the box.
  if (code != RC_ACK && code != RC_REFUSED) exchange_.LetGoOfPort();
  EndWaitingOnUnit();
  switch (code) {
    case RC_ACK:
      m_nPendingCommand = PC_CONNECT_INIT;
      m_bBusy = 1;
      m_bLampRefreshPending = 1;
      // What the last session learnt of the lamp may no longer hold: a lamp ready then may be
      // warming up now, and Open must wait for this session's own report.
      m_bLampReady = 0;
      lamp_fault_seen_ = false;
      window_.EnableControl(IDC_CONNECT, false);
      window_.EnableControl(IDC_DISCONNECT, true);
      m_bConnected = 1;
      return;
    case RC_REFUSED:
      // The unit is there but will not start a session; the port is left open and the next
      // Connect reopens it.
      m_bConnected = 0;
      window_.ShowMessage("Command is wrong", "Error", MsgButtons::kOk, MsgIcon::kWarning);
      return;
    default:
      m_bConnected = 0;
      window_.ShowMessage(kNoResponseOnConnect, "Error", MsgButtons::kOk, MsgIcon::kWarning);
      return;
  }
}

std::uint8_t COrvaneGUIV2Dlg::ConnectInit() {
  if (!SendInitCommand()) return 0;
  if (!QueryStatus()) return 0;
  // The three queries run whatever the one before returned; one loss is enough.
  std::uint8_t result = 1;
  if (!QueryIntensity()) result = 0;
  if (!QueryExposure()) result = 0;
  if (!QueryVersion()) result = 0;
  for (const ControlState& state : kSessionControls) {
    window_.EnableControl(state.control, state.enabled);
  }
  window_.SetChecked(IDC_EXPOSURE_TIMER, true);
  window_.EnableControl(IDC_ACTIVE_LABEL, true);
  m_bPolling = 1;
  // Started afresh although the last query left it running, so the first poll comes a full
  // period after the initialisation.
  poll_timer_.Restart();
  if (result != 0) ServeScripts();
  return result;
}

std::uint8_t COrvaneGUIV2Dlg::Disconnect() {
  switch (exchange_.SendCommand(kCmdEndSession)) {
    case RC_ACK:
      if (!QueryStatus()) return 0;
      if (m_bExposureActive) EndExposure();
      StopServingScripts();
      ResetPanel();
      exchange_.LetGoOfPort();
      window_.EnableControl(IDC_DISCONNECT, false);
      window_.EnableControl(IDC_CONNECT, true);
      m_bConnected = 0;
      return 1;
    case RC_REFUSED:
      window_.ShowMessage("Command is Wrong", "Information", MsgButtons::kOk, MsgIcon::kNone);
      return 1;
    case RC_NO_RESPONSE:
      return 0;
    default:
      return 1;
  }
}

void COrvaneGUIV2Dlg::FailurePath() {
  // Cleared before the box, whose own loop lets poll and countdown ticks through. No exposure
  // outlives the session: the next one starts without a countdown.
  m_bPolling = 0;
  if (m_bExposureActive) EndExposure();
  // Before the box: scripts hear at once that the session is over.
  StopServingScripts();
  window_.ShowMessage("No responds from the unit", "Information", MsgButtons::kOk, MsgIcon::kNone);
  ResetPanel();
  // The wait for what the unit still owes comes after the box, which waits on the operator.
  exchange_.LetGoOfPort();
  EndWaitingOnUnit();
  window_.EnableControl(IDC_DISCONNECT, false);
  window_.EnableControl(IDC_CONNECT, true);
  m_bConnected = 0;
}

void COrvaneGUIV2Dlg::ResetPanel() {
  for (const LedSlot& led : kLedSlots) SetAppearance(led.control, LED_GREEN, LED_GREY, LED_ROUND);
  window_.EnableControl(IDC_EXPOSURE_TIMER, false);
  window_.EnableControl(IDC_ACTIVE_LABEL, false);
  for (const int button : kCommandButtons) window_.EnableControl(button, false);
  for (const int edit : kEditBoxes) window_.EnableControl(edit, false);
  window_.EnableControl(IDC_INTENSITY_LIST, false);
}

}  // namespace orvane
