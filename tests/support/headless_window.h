#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/virtual_clock.h"
#include "ui/window.h"
#include "ui/window_events.h"

namespace orvane::test {

// The dialog without a screen, on virtual time. It keeps the modal loop's promises to the
// controller: messages are handled one at a time in the order they were posted; timer ticks
// come only when nothing else is queued, at most one per timer however long the thread was
// held; OnKickIdle follows once whenever the queue has been emptied after a message, never
// from a pumped message and never while a message box is open; a message box runs its own
// loop, in which only timer ticks and descriptor readiness reach the dialog. Watched
// descriptors are real ones (the control socket): their readiness is looked at, without
// waiting, whenever the loop would take a timer tick, and handled as one message.
//
// Operator input is scripted: it is posted now and handled when a driver (RunFor, RunUntil,
// Settle) runs the loop. Clicks, typing and row choices on a disabled or hidden control are
// lost, as on the screen.
class HeadlessWindow final : public Window {
 public:
  struct Box {
    std::string text;
    std::string caption;
    MsgButtons buttons;
    MsgIcon icon;
    std::int64_t shown_at_ms;
    // The window showed the panel waiting on the unit while the box was open.
    bool waiting_on_unit;
  };

  // The window began or stopped showing the panel waiting on the unit.
  struct WaitChange {
    bool waiting;
    std::int64_t at_ms;
  };

  explicit HeadlessWindow(VirtualClock& clock);

  void Attach(WindowEvents& events) { events_ = &events; }
  // OnInitDialog, then the focus on the port list, as when the dialog first shows.
  void InitDialog();

  // ---- Scripted operator input
  void Click(int control);
  void SelectRow(int combo, int row);
  // Opens a combo box's drop-down list (it closes again unchosen).
  void OpenDropDown(int combo);
  // Gives the edit the focus and replaces its text, which raises the edit-change notification.
  // On a combo box it replaces the text of its edit field and leaves the rows and the
  // selection alone.
  void TypeText(int edit, const std::string& text);
  void SetFocus(int control);
  void PressKey(int key);
  // Escape reaches the cancel handler with the key down.
  void PressEscape();
  void CloseBox();
  void MenuExit();
  // ---- Messages no operator can produce, delivered as the framework would
  // The click notification of `control` as a message, also for a hidden control that the
  // operator cannot press.
  void PostClickMessage(int control);
  // A tick of a running timer now, handled at once; the timer's next tick comes a full period
  // later, and the loop's idle call follows when a driver runs it. A stopped timer does not
  // tick.
  void DeliverTick(int timer_id);
  // The colours the dialog asks for when it draws `control`.
  std::optional<ControlColours> ColoursOf(int control) { return events_->OnCtlColor(control); }

  // Runs `script` (scripted input, such as a click) once `delay_ms` of virtual time have
  // passed, also when that moment falls inside a handler that holds the thread: the input
  // then waits in the queue, as a click made while the panel is busy does.
  void Later(std::int64_t delay_ms, std::function<void()> script);

  // Answers for the next Yes/No questions, in order; once they are used up a question is
  // answered Yes. OK boxes are always answered OK.
  void AnswerQuestions(std::initializer_list<MsgResult> answers);
  // Every box shown from now on stays open this long, so that timers tick under it.
  void SetBoxOpenMs(int ms) { box_open_ms_ = ms; }

  // ---- Drivers
  // Runs the loop until `ms` of virtual time have passed. Handlers that block (exchanges) may
  // carry the clock further; the loop then finishes what is queued and its idle call.
  void RunFor(std::int64_t ms);
  // Runs the loop until `done` holds or `limit_ms` have passed; returns whether it holds.
  bool RunUntil(const std::function<bool()>& done, std::int64_t limit_ms);
  // Handles what is queued and the idle call after it, without waiting for any timer.
  void Settle() { RunFor(0); }

  // ---- What the dialog shows
  const std::vector<Box>& Boxes() const { return boxes_; }
  const Box* LastBox() const { return boxes_.empty() ? nullptr : &boxes_.back(); }
  bool IsEnabled(int id) { return !IsDisabled(id); }
  bool IsVisible(int id) { return control(id).visible; }
  std::vector<std::string> ComboItems(int id) { return control(id).items; }
  // What the drop-down shows beside each row.
  std::vector<std::string> ComboDescriptions(int id) { return control(id).descriptions; }
  // How often the control was drawn on request (LEDs: every appearance change).
  int Redraws(int id) { return control(id).redraws; }
  bool TimerRunning(int timer_id) const { return timers_.contains(timer_id); }
  // How many ticks of the timer have reached the dialog so far.
  int Ticks(int timer_id) const {
    const auto ticks = ticks_.find(timer_id);
    return ticks == ticks_.end() ? 0 : ticks->second;
  }
  bool WaitingOnUnit() const { return waiting_on_unit_; }
  const std::vector<WaitChange>& WaitChanges() const { return wait_changes_; }
  bool Ended() const { return ended_; }
  // What the panel reported to whoever started it, line by line.
  const std::vector<std::string>& ConsoleLines() const { return console_lines_; }
  // PumpMessage calls that found nothing to handle and no timer to wait for; on the screen
  // they would hang the panel.
  int StalledPumps() const { return stalled_pumps_; }

  // ---- Window
  MsgResult ShowMessage(const std::string& text, const std::string& caption, MsgButtons buttons,
                        MsgIcon icon) override;
  void EnableControl(int id, bool enable) override { control(id).enabled = enable; }
  bool IsDisabled(int id) override { return !control(id).enabled; }
  void ShowControl(int id, bool show) override { control(id).visible = show; }
  void SetText(int id, const std::string& text) override;
  std::string GetText(int id) override { return control(id).text; }
  void ComboResetContent(int id) override;
  void ComboAddString(int id, const std::string& text) override;
  void ComboInsertString(int id, int index, const std::string& text) override;
  void ComboSetItemDescription(int id, int index, const std::string& description) override;
  int ComboGetCount(int id) override { return static_cast<int>(control(id).items.size()); }
  int ComboGetCurSel(int id) override { return control(id).selection; }
  void ComboSetCurSel(int id, int index) override;
  bool IsChecked(int id) override { return control(id).checked; }
  void SetChecked(int id, bool checked) override { control(id).checked = checked; }
  void StartTimer(int timer_id, int period_ms) override;
  void StopTimer(int timer_id) override { timers_.erase(timer_id); }
  void PumpMessage() override;
  void PostWakeUp() override { Post({.kind = Kind::kWakeUp}); }
  void WatchDescriptor(WatchedHandle descriptor, DescriptorInterest interest) override;
  int FocusedControl() override { return focus_; }
  bool EscapePressed() override;
  void SetLedAppearance(int control, LedAppearance appearance) override;
  LedAppearance GetLedAppearance(int id) override { return control(id).led; }
  void RedrawControl(int id) override { ++control(id).redraws; }
  void SetWaitingOnUnit(bool waiting) override;
  void ReportToConsole(const std::string& line) override { console_lines_.push_back(line); }
  void EndDialog() override { ended_ = true; }

 private:
  struct Control {
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    std::string text;
    std::vector<std::string> items;
    std::vector<std::string> descriptions;  // row by row, as items
    int selection = -1;
    LedAppearance led;
    int redraws = 0;
  };

  enum class Kind {
    kClick,
    kClickMessage,
    kSelectRow,
    kDropDown,
    kType,
    kFocus,
    kKey,
    kEscape,
    kCancel,
    kMenu,
    kTimer,
    kDescriptor,
    kWakeUp
  };
  struct Message {
    Kind kind;
    int id = 0;  // control, timer, key or menu command
    int row = 0;
    std::string text = {};
    WatchedHandle descriptor = {};
  };

  struct Timer {
    int period_ms;
    std::int64_t next_due_ms;
  };

  Control& control(int id) { return controls_[id]; }
  bool Usable(int id) { return control(id).enabled && control(id).visible; }
  void Post(Message message) { queue_.push_back(std::move(message)); }
  // The next message the loop would take: posted ones first, then a tick of a due timer, then
  // a ready descriptor. A box's own loop takes only the last two.
  std::optional<Message> Take(bool ticks_only);
  // The next moment at which a timer falls due or a script runs.
  std::optional<std::int64_t> NextWakeUp() const;
  void Dispatch(const Message& message);
  // One turn of the modal loop; false once it would wait past `deadline_ms` or has ended.
  bool Step(std::int64_t deadline_ms);

  VirtualClock& clock_;
  WindowEvents* events_ = nullptr;
  std::map<int, Control> controls_;
  std::deque<Message> queue_;
  std::map<int, Timer> timers_;
  std::map<int, int> ticks_;  // ticks delivered, by timer
  std::map<WatchedHandle, DescriptorInterest> watched_;
  std::multimap<std::int64_t, std::function<void()>> scripts_;
  std::deque<MsgResult> answers_;
  std::vector<Box> boxes_;
  bool waiting_on_unit_ = false;
  std::vector<WaitChange> wait_changes_;
  std::vector<std::string> console_lines_;
  int box_open_ms_ = 0;
  int focus_ = 0;
  bool escape_down_ = false;
  bool idle_due_ = false;
  bool ended_ = false;
  int stalled_pumps_ = 0;
};

}  // namespace orvane::test
