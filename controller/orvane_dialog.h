#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "controller/controller_view.h"
#include "controller/dialog_timer.h"
#include "controller/edit_colours.h"
#include "controller/pending_command.h"
#include "link/command_exchange.h"
#include "link/command_set.h"
#include "link/exchange_attempt.h"
#include "link/port_discovery.h"
#include "link/serial_port.h"
#include "script_service/control_socket_server.h"
#include "ui/window.h"
#include "ui/window_events.h"

namespace orvane {

// Finds the ports offered in the port list, in the order they are listed, and those left out
// for lack of permission.
using PortLister = std::function<PortScan()>;

// The controller of the main dialog: turns the operator's actions into commands and the
// unit's replies into panel state. It reaches the screen only through Window, the unit only
// through the exchange, and is reached only through the window's events. Its procedures are
// divided by concern across the controller's files.
class COrvaneGUIV2Dlg final : public WindowEvents {
 public:
  // `record_attempt`, when given, is told of every attempt of every exchange, and
  // `record_owed_wait` of every wait for replies owed to an earlier exchange.
  COrvaneGUIV2Dlg(Window& window, SerialDevice& device, Clock& clock, PortLister list_ports,
                  AttemptObserver record_attempt = {}, OwedWaitObserver record_owed_wait = {});
  COrvaneGUIV2Dlg(const COrvaneGUIV2Dlg&) = delete;
  COrvaneGUIV2Dlg& operator=(const COrvaneGUIV2Dlg&) = delete;

  ControllerView View() const;

 private:
  class ProcedureFrame;
  enum class Shutdown { kNone, kCancel, kExit };

  // ---- WindowEvents: the window delivers them, one at a time.
  void OnInitDialog() override;
  void OnClicked(int control) override;
  void OnEditChange(int control) override;
  void OnSelChange(int control) override;
  void OnDropDown(int control) override;
  void OnTimer(int timer_id) override;
  void OnDescriptorReady(WatchedHandle handle) override;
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
  // Row k of the port list becomes m_ports[k], its path with its description beside it. Ports
  // left out for lack of permission are told on the console, each once.
  void FillPortList(PortScan scan);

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
  // An Up or Down click: `button` is held while the step to `arg` waits in the slot. Without
  // an `arg` the step is refused with "Value is not allowed", `restore` shows again what the
  // step was read from, and the button is given back.
  void QueueStep(int button, PendingCommand code, std::optional<std::int32_t> arg,
                 const std::function<void()>& restore);
  void OnPollTick();
  std::uint8_t RunPending();

  // ---- Scripts through the control socket (script_requests.cpp)
  // Serves the session's port to the user's scripts; the panel goes on without if it cannot.
  void ServeScripts();
  // Answers every waiting request "ERROR session ended" and removes the socket.
  void StopServingScripts();
  // Answers at once what the panel will not send, and queues the rest.
  void TakeScriptLines();
  // One step of the script queue, at idle with no operator command in the slot: a status read
  // that is due, else the first waiting request.
  std::uint8_t RunScriptTurn();
  // The one place a script's request goes through the exchange.
  std::uint8_t RunScriptCommand(const ScriptLine& request);
  // After a script's command that the unit answered with `code`: on acceptance what follows the
  // operator's acceptance of the same command, then the reads that show the unit as it is.
  std::uint8_t FollowScriptCommand(CommandRole role, ReplyCode code);
  // The level read back and stored; a level the operator picked and has not set stays picked.
  std::uint8_t ReadIntensityAfterScript();
  // The time read back and stored; an entry the operator has not sent stays as it is.
  std::uint8_t ReadExposureAfterScript();

  // ---- Shared by the procedures (procedure_frame.cpp)
  // A query answered with one number: `show` gets it when it lies from `min` to `max`, and
  // anything else is ignored without a word. The own button is given back whatever the unit
  // said, once the poll timer runs again.
  std::uint8_t QueryNumber(int own_button, std::string_view command, int min, int max,
                           const std::function<void(int)>& show);
  void SetAppearance(int led, int color, int mode, int shape);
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
  // What follows the unit's acceptance of "bb" and "ss", whoever sent them.
  void AfterLampOn();
  void AfterLampOff();
  std::uint8_t SendInitCommand();
  void OnLampOffClicked();
  // Shows an answered status value; 0 when the lamp-hours query it led to went unanswered.
  std::uint8_t ShowStatus(int status);
  void ApplyLampButtons(int status);
  void ApplyShutterButtons(int status);
  // Lets a running exposure countdown tick while a status query holds the thread.
  void PumpWhileCounting();

  // ---- Intensity (intensity.cpp)
  // With `keep_pick` the level is only stored: the list and its Set stay as they are.
  std::uint8_t QueryIntensity(bool keep_pick = false);
  // The operator has picked a level and not yet set it.
  bool IntensityPickWaits();
  std::uint8_t SetIntensity();
  std::uint8_t IntensityUp(std::uint8_t target);
  std::uint8_t IntensityDown(std::uint8_t target);
  // Up and Down: step to `target`; an acknowledged step is read back at once.
  std::uint8_t StepIntensity(int own_button, std::uint8_t target, bool may_resume_countdown);
  // An accepted intensity change sets an exposure that stood still at 0% going again.
  void ResumeStandingCountdown();
  void OnIntensityUpClicked();
  void OnIntensityDownClicked();
  void QueueIntensityStep(int button, int target, PendingCommand code);
  void OnIntensitySelChange();

  // ---- Shutter and exposure timer (shutter_exposure.cpp)
  std::uint8_t OpenShutter();
  std::uint8_t CloseShutter();
  // With `keep_entry` the time is only stored: the edit box keeps what it shows.
  std::uint8_t QueryExposure(bool keep_entry = false);
  // The edit box holds an entry the operator has not sent: edited, found invalid, or confirmed
  // with Enter and Set enabled.
  bool ExposureEntryWaits();
  std::uint8_t SetExposure();
  // What follows the unit's acceptance of an exposure time, whoever sent it: the time read back
  // and stored; unless `keep_entry`, shown in the box in its normal colours with Set disabled.
  std::uint8_t AfterExposureSet(bool keep_entry);
  std::uint8_t StepExposure(bool up);
  // What follows the unit's acceptance of "mm", "oo" and "zz", whoever sent them. A timed
  // opening counts the unit's stored time down afresh, or stands still from the start at 0%.
  void AfterPlainOpen();
  void AfterTimedOpen();
  void AfterShutterClosed();
  // Counts `left_ms` down from now, on the clock.
  void StartCountdown(std::int64_t left_ms);
  // Holds the countdown with left_ms to go, the LED grey, until an intensity change resumes it.
  void StandStill(std::int64_t left_ms);
  void OnCountdownTick();
  // The unit has closed the shutter on a timed exposure: Open usable, Close not, and the
  // exposure ended.
  void ExposureOver();
  // Ends a timed exposure, counting or standing still: the stored time back in the edit box in
  // its normal colours, Set as it was before, timer 2 stopped, LED 1016 grey.
  void EndExposure();
  void GreyExposureLed();
  // Writes the stored time into the edit box; never taken for the operator's edit.
  void ShowStoredExposure();
  void OnExposureUpClicked();
  void OnExposureDownClicked();
  void QueueExposureStep(bool up);
  void OnExposureTimerClicked();
  void OnExposureEditChange();
  void OnExposureEnter();
  void SetEditState(EditState state);

  // ---- Ending the application (shutdown.cpp)
  void OnExit();
  // Ends the application now, or once the running procedure has ended.
  void RequestShutdown(Shutdown kind);
  void PerformShutdown(Shutdown kind);
  void RunDeferredShutdown();

  // ---- Collaborators
  Window& window_;                     // the dialog's controls, timers and message boxes
  Clock& clock_;                       // monotonic time, which the countdown is read from
  PortLister list_ports_;              // the port scan
  std::set<std::string> denied_told_;  // ports told on the console as denied
  CSerialPort m_port;                  // the port the unit hangs on
  CommandExchange exchange_;           // every command and reply goes through it
  ControlSocketServer script_server_;  // the user's scripts reach the unit through it

  // ---- Controller state
  std::vector<PortInfo> m_ports;  // the port table: row k of the port list is m_ports[k]
  std::uint8_t m_bConnected = 0;  // a session exists: the unit accepted "tt"
  std::uint8_t m_bBusy = 0;       // a command is queued or running: queuing clicks are dropped
  PendingCommand m_nPendingCommand = PC_NONE;  // the one queued command, run when idle
  std::uint8_t m_bPolling = 0;                 // the poll tick queues status queries
  std::int32_t m_nCommandArg = 0;              // the level or time a queued Up or Down step sends
  std::string port_to_open_;                   // the device path Connect opens; empty opens nothing
  DialogTimer poll_timer_;              // timer 1: a status query 500 ms after each procedure
  DialogTimer countdown_timer_;         // timer 2: refreshes the time left of a counting exposure
  std::int64_t countdown_end_ms_ = 0;   // while counting: the moment the exposure's time is up
  std::int64_t countdown_left_ms_ = 0;  // while standing at 0%: the time left when it stopped
  std::uint8_t m_bExposureActive = 0;   // a timed exposure counts down or stands still
  bool set_enabled_before_exposure_ = false;  // Set (1022) as the exposure found it
  bool writing_stored_exposure_ = false;      // the panel, not the operator, writes the edit box
  std::uint8_t m_nIntensityIndex = 0;         // the unit's level as last read
  EditState m_nEditState = kEditNormal;       // the colour state of the exposure edit box
  std::uint8_t m_bLampRefreshPending = 0;     // the next status reply sets the lamp controls
  std::uint8_t m_bLampReady = 0;  // latched by a reply with Lamp Ready; lets Open be enabled
  bool lamp_fault_seen_ = false;  // a fault reply disabled both lamp buttons
  std::string m_strExposure;      // the unit's exposure time as last read, as shown
  bool waiting_on_unit_ = false;  // the window shows the panel waiting on a slow unit
  // A procedure is running: idle calls pumped from inside it run nothing, and a shutdown asked
  // for meanwhile waits, so the port is never closed under a running exchange.
  bool in_procedure_ = false;
  Shutdown pending_shutdown_ = Shutdown::kNone;  // the shutdown that waits for the procedure
  std::deque<ScriptLine> script_queue_;          // scripts' requests waiting for the unit, in order
  std::int64_t last_status_ms_ = 0;              // when the last status read ended
};

}  // namespace orvane
