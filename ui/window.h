#pragma once

#include <string>

#include "ui/descriptor_watcher.h"
#include "ui/led.h"
#include "ui/message_box.h"

namespace orvane {

// What the controller needs of the dialog, addressed by control number. The Qt shell and the
// headless test window implement it; the controller never sees a toolkit type. Readiness of a
// watched descriptor arrives as OnDescriptorReady, also while a message box is open; never
// while the thread is blocked in an exchange.
class Window : public MessageBoxes, public DescriptorWatcher {
 public:
  virtual void EnableControl(int id, bool enable) = 0;
  virtual bool IsDisabled(int id) = 0;
  virtual void ShowControl(int id, bool show) = 0;

  // Setting the text of an edit box raises the edit-change notification at once, also when
  // the text is the same, exactly as typing does.
  virtual void SetText(int id, const std::string& text) = 0;
  // Of a combo box: what its edit field shows, the selected row's text or what was typed.
  virtual std::string GetText(int id) = 0;

  virtual void ComboResetContent(int id) = 0;
  virtual void ComboAddString(int id, const std::string& text) = 0;
  virtual void ComboInsertString(int id, int index, const std::string& text) = 0;
  // Shown beside row `index` in the drop-down; the row's text, which the edit field shows when
  // the row is selected, stays as it is.
  virtual void ComboSetItemDescription(int id, int index, const std::string& description) = 0;
  virtual int ComboGetCount(int id) = 0;
  // -1: nothing selected.
  virtual int ComboGetCurSel(int id) = 0;
  virtual void ComboSetCurSel(int id, int index) = 0;

  virtual bool IsChecked(int id) = 0;
  // Sends no click notification.
  virtual void SetChecked(int id, bool checked) = 0;

  // Ticks arrive as OnTimer(timer_id) every period while the loop runs, also while a message
  // box is open; never while the thread is blocked in an exchange.
  virtual void StartTimer(int timer_id, int period_ms) = 0;
  virtual void StopTimer(int timer_id) = 0;
  // Handles one queued message, waiting for one if none is queued.
  virtual void PumpMessage() = 0;
  // Posts an empty message: once the loop has handled it (after whatever was queued before
  // it), OnKickIdle comes again. For work left over that the idle call does a piece at a time.
  virtual void PostWakeUp() = 0;

  // The control number of the control with the keyboard focus, 0 for none.
  virtual int FocusedControl() = 0;
  // The Escape key is down or has been pressed since the last query.
  virtual bool EscapePressed() = 0;

  // Stores the appearance and draws the LED at once, also while the thread is blocked.
  virtual void SetLedAppearance(int control, LedAppearance appearance) = 0;
  virtual LedAppearance GetLedAppearance(int control) = 0;
  // Redraws a control now (the exposure edit after a change of its colour state).
  virtual void RedrawControl(int id) = 0;
  // The panel is held by a unit that is slow to answer: the window shows the wait pointer and
  // tells assistive technology the dialog is busy, until told otherwise. Drawn at once, also
  // while the thread is blocked.
  virtual void SetWaitingOnUnit(bool waiting) = 0;

  // A line for whoever started the program rather than for the operator (the panel's standard
  // error): what the panel could not set up beside the unit, such as the scripts' socket.
  virtual void ReportToConsole(const std::string& line) = 0;

  // Ends the modal session; the application ends with it.
  virtual void EndDialog() = 0;
};

}  // namespace orvane
