#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controller/pending_command.h"
#include "link/clock.h"
#include "link/command_exchange.h"
#include "link/port_info.h"
#include "link/serial_port.h"
#include "ui/window.h"
#include "ui/window_events.h"

namespace orvane {

// Finds the ports offered in the port list, in the order they are listed.
using PortLister = std::function<std::vector<PortInfo>()>;

// The controller of the main dialog: turns the operator's actions into commands and the
// unit's replies into panel state. It reaches the screen only through Window, the unit only
// through the exchange. Its procedures are divided by concern across the controller's files.
class COrvaneGUIV2Dlg final : public WindowEvents {
 public:
  COrvaneGUIV2Dlg(Window& window, SerialDevice& device, Clock& clock, PortLister list_ports);
  COrvaneGUIV2Dlg(const COrvaneGUIV2Dlg&) = delete;
  COrvaneGUIV2Dlg& operator=(const COrvaneGUIV2Dlg&) = delete;

  // WindowEvents
  void OnInitDialog() override;
  void OnClicked(int control) override;
  void OnEditChange(int control) override;
  void OnSelChange(int control) override;
  void OnDropDown(int control) override;
  void OnTimer(int timer_id) override;
  void OnKickIdle() override;
  bool PreTranslateKeyDown(int key) override;
  void OnCancel() override;
  void OnMenuCommand(int command) override;
  std::optional<ControlColours> OnCtlColor(int control) override;

  // ---- Port table and port list (session.cpp)
  void ScanComPorts();
  // Scans again before the port list opens, while no session holds a port: an adapter
  // plugged in since start-up is offered without a restart.
  void RefreshPortList();
  // Row k of the port list becomes m_ports[k], its path with its description beside it.
  void FillPortList(std::vector<PortInfo> ports);

  // ---- Session (session.cpp)
  void OnConnectClicked();
  void ConnectUnit();
  std::uint8_t ConnectInit();
  std::uint8_t Disconnect();
  void FailurePath();
  void ResetPanel();

  // ---- Scheduler (scheduler.cpp)
  // Queues `code` unless a command is already queued or running.
  void QueueCommand(PendingCommand code);
  void OnPollTick();
  std::uint8_t RunPending();

  // ---- The procedure frame (procedure_frame.cpp)
  // The shape every unit-function procedure shares: the poll timer stopped, busy set, the own
  // button (0 for none) disabled, `prepare` (which returns the command text, or nothing to
  // send nothing with result 1), the exchange; a refusal shows "Command is wrong" and enables
  // the own button again (result 1); no answer enables it again (result 0); any other code goes
  // to `on_reply`, whose value is the result. `on_end`, if given, runs on every path before the
  // poll timer is restarted.
  std::uint8_t RunProcedure(int own_button,
                            const std::function<std::optional<std::string>()>& prepare,
                            const std::function<std::uint8_t(ReplyCode)>& on_reply,
                            const std::function<void()>& on_end = {});
  void StopPollTimer();
  void StartPollTimer();
  void SetAppearance(int led_index, int color, int mode, int shape);
  // The box every procedure shows when the unit refuses its command.
  void ShowCommandWrong();
  // An attempt went unanswered: the window shows that the panel waits on the unit until the
  // procedure (or Connect, or Exit) that waits has ended.
  void ShowWaitingOnUnit();
  void EndWaitingOnUnit();

  // ---- Unit status and lamp (status_lamp.cpp)
  std::uint8_t QueryStatus();
  std::uint8_t QueryLampHours();
  std::uint8_t QueryVersion();
  std::uint8_t ClearAlarm();
  std::uint8_t LampOn();
  std::uint8_t LampOff();
  std::uint8_t SendInitCommand();
  void OnLampOffClicked();
  // Shows an answered status value; 0 when the lamp-hours query it led to went unanswered.
  std::uint8_t ShowStatus(int status);
  void ApplyLampButtons(int status);
  void ApplyShutterButtons(int status);
  // Lets a running exposure countdown tick while a status query holds the thread.
  void PumpWhileCounting();

  // ---- Intensity (intensity.cpp)
  std::uint8_t QueryIntensity();
  std::uint8_t SetIntensity();
  std::uint8_t IntensityUp(std::uint8_t target);
  std::uint8_t IntensityDown(std::uint8_t target);
  void OnIntensityUpClicked();
  void OnIntensityDownClicked();
  void OnIntensitySelChange();

  // ---- Shutter and exposure timer (shutter_exposure.cpp)
  std::uint8_t OpenShutter();
  std::uint8_t CloseShutter();
  std::uint8_t QueryExposure();
  std::uint8_t SetExposure();
  std::uint8_t StepExposure(bool up);
  // Counts `left_ms` down from now, on the clock.
  void StartCountdown(std::int64_t left_ms);
  void OnCountdownTick();
  // Ends a timed exposure, counting or standing still: the stored time back in the edit box in
  // its normal colours, Set as it was before, timer 2 stopped, LED 1016 grey.
  void EndExposure();
  // Writes the stored time into the edit box; never taken for the operator's edit.
  void ShowStoredExposure();
  void OnExposureUpClicked();
  void OnExposureDownClicked();
  void OnExposureTimerClicked();
  void OnExposureEditChange();
  void OnExposureEnter();
  void SetEditState(std::uint8_t state);

  // ---- Collaborators
  Window& m_window;
  Clock& m_clock;
  PortLister m_listPorts;
  CSerialPort m_port;
  CommandExchange m_exchange;

  // ---- Port table: row k of the port list is m_ports[k].
  std::vector<PortInfo> m_ports;

  // ---- Controller state
  std::uint8_t m_bConnected = 0;
  std::uint8_t m_bBusy = 0;
  PendingCommand m_nPendingCommand = PC_NONE;
  std::uint8_t m_bPolling = 0;
  std::int32_t m_nCommandArg = 0;
  std::string m_strPortToOpen;  // empty: no port
  int m_nPollTimer = 0;
  std::uint8_t m_bPollTimerOn = 0;
  int m_nCountdownTimer = 0;
  std::uint8_t m_bCountdownTimerOn = 0;
  // While the countdown runs: the monotonic moment the exposure's time is up.
  std::int64_t m_nCountdownEndMs = 0;
  // While it stands still at 0%: the time that was left when it stopped.
  std::int64_t m_nCountdownLeftMs = 0;
  std::uint8_t m_bExposureActive = 0;
  // Set (1022) was enabled when the exposure started; it is given back at the end.
  bool m_bSetEnabledBeforeExposure = false;
  // The panel is writing the stored time into the exposure edit box.
  bool m_bWritingStoredExposure = false;
  std::uint8_t m_nIntensityIndex = 0;
  std::uint8_t m_nEditState = 0;
  std::uint8_t m_bLampRefreshPending = 0;
  std::uint8_t m_bLampReady = 0;
  // A fault reply disabled both lamp buttons; the next reply with the lamp off gives Turn Lamp
  // ON back.
  std::uint8_t m_bLampFaultSeen = 0;
  std::string m_strExposure;

  // The window shows the panel waiting on a slow unit.
  bool m_bWaitingOnUnit = false;

  // A procedure is running; a shutdown asked for meanwhile (from a message pumped inside it)
  // waits until it has ended, so the port is never closed under a running exchange.
  bool m_bInProcedure = false;
  enum class Shutdown { kNone, kCancel, kExit };
  Shutdown m_pendingShutdown = Shutdown::kNone;

  // ---- Ending the application (shutdown.cpp)
  void OnExit();
  // Ends the application now, or once the running procedure has ended.
  void RequestShutdown(Shutdown kind);
  void PerformShutdown(Shutdown kind);
  void RunDeferredShutdown();
};

}  // namespace orvane
