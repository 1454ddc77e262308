/*
 * Stands in for the dialog window in tests. Input actions are queued as messages, and a message
 * loop on virtual time delivers them, along with timer ticks, scripts and ready descriptors, to
 * the events object. Step does one piece of work in a fixed order: due scripts, a queued message,
 * a due timer, a ready descriptor, then one idle notification. Only when nothing is left does it
 * move the clock to the next timer or script. ShowMessage runs a nested loop that takes no input
 * and then returns a scripted answer, and the control setters keep a model that tests read back.
 */
#include "tests/support/headless_window.h"

#include <algorithm>

#include "tests/support/descriptor_readiness.h"
#include "ui/control_ids.h"

namespace orvane::test {

namespace {

// The dialog template hides these; the operator cannot press them.
constexpr int kHiddenButtons[] = {IDC_INTENSITY_GET, IDC_EXPOSURE_GET, IDC_VERSION_GET,
                                  IDC_STATUS_GET};

// Only controls listed in kEditBoxes report text changes to the events object.
bool IsEdit(int id) { return std::ranges::find(kEditBoxes, id) != std::end(kEditBoxes); }

}  // namespace

HeadlessWindow::HeadlessWindow(VirtualClock& clock) : clock_(clock) {
  for (const int id : kHiddenButtons) control(id).visible = false;
}

void HeadlessWindow::InitDialog() {
  // After setup the port list has focus, and the first Step delivers an idle notification.
  events_->OnInitDialog();
  focus_ = IDC_PORT_LIST;
  idle_due_ = true;
}

// These methods only queue; nothing reaches the events object until Step, RunFor, RunUntil or
// PumpMessage takes the message.
void HeadlessWindow::Click(int control) { Post({.kind = Kind::kClick, .id = control}); }
void HeadlessWindow::SelectRow(int combo, int row) {
  Post({.kind = Kind::kSelectRow, .id = combo, .row = row});
}
void HeadlessWindow::OpenDropDown(int combo) { Post({.kind = Kind::kDropDown, .id = combo}); }
void HeadlessWindow::TypeText(int edit, const std::string& text) {
  Post({.kind = Kind::kType, .id = edit, .text = text});
}
void HeadlessWindow::SetFocus(int control) { Post({.kind = Kind::kFocus, .id = control}); }
void HeadlessWindow::PressKey(int key) { Post({.kind = Kind::kKey, .id = key}); }
void HeadlessWindow::PressEscape() { Post({.kind = Kind::kEscape}); }
void HeadlessWindow::CloseBox() { Post({.kind = Kind::kCancel}); }
void HeadlessWindow::MenuExit() { Post({.kind = Kind::kMenu, .id = ID_MENU_EXIT}); }
void HeadlessWindow::PostClickMessage(int control) {
  Post({.kind = Kind::kClickMessage, .id = control});
}

void HeadlessWindow::DeliverTick(int timer_id) {
  const auto timer = timers_.find(timer_id);
  if (timer == timers_.end()) return;
  // The next tick is counted from now rather than from the old due time, so a tick delivered
  // directly restarts the timer's rhythm.
  timer->second.next_due_ms = clock_.NowMs() + timer->second.period_ms;
  Dispatch({.kind = Kind::kTimer, .id = timer_id});
  idle_due_ = true;
}

// The script runs when Take next sees the clock at or past its due time, before any queued
// message.
void HeadlessWindow::Later(std::int64_t delay_ms, std::function<void()> script) {
  scripts_.emplace(clock_.NowMs() + delay_ms, std::move(script));
}

// Answers are used in order, only by boxes that have more than an OK button; when none are left,
// such a box answers yes.
void HeadlessWindow::AnswerQuestions(std::initializer_list<MsgResult> answers) {
  answers_.insert(answers_.end(), answers);
}

void HeadlessWindow::RunFor(std::int64_t ms) {
  // Stops once Step finds nothing due by the deadline, and the clock then stands exactly at the
  // deadline.
  const std::int64_t deadline = clock_.NowMs() + ms;
  while (Step(deadline)) {
  }
}

bool HeadlessWindow::RunUntil(const std::function<bool()>& done, std::int64_t limit_ms) {
  const std::int64_t deadline = clock_.NowMs() + limit_ms;
  while (!done()) {
    // done is checked once more with the clock at the deadline, so a condition met only by time
    // passing still counts.
    if (!Step(deadline)) return done();
  }
  return true;
}

bool HeadlessWindow::Step(std::int64_t deadline_ms) {
  if (ended_) return false;
  if (const std::optional<Message> message = Take(false)) {
    Dispatch(*message);
    idle_due_ = true;
    return true;
  }
  // One idle notification follows each run of delivered messages, before the clock may move.
  if (idle_due_) {
    idle_due_ = false;
    events_->OnKickIdle();
    return true;
  }
  const std::optional<std::int64_t> due = NextWakeUp();
  // With nothing scheduled, or the next wake-up past the deadline, the clock jumps to the
  // deadline; ready descriptors alone never wake it.
  if (!due || *due > deadline_ms) {
    clock_.AdvanceTo(deadline_ms);
    return false;
  }
  clock_.AdvanceTo(*due);
  return true;
}

std::optional<HeadlessWindow::Message> HeadlessWindow::Take(bool ticks_only) {
  // Scripts run first, so a message queued or a timer started by a script is seen by this same
  // call.
  while (!scripts_.empty() && scripts_.begin()->first <= clock_.NowMs()) {
    const std::function<void()> script = std::move(scripts_.begin()->second);
    scripts_.erase(scripts_.begin());
    script();
  }
  // ticks_only skips queued input, as the message box's loop needs, but due timers and ready
  // descriptors are still returned.
  if (!ticks_only && !queue_.empty()) {
    Message message = std::move(queue_.front());
    queue_.pop_front();
    return message;
  }
  const std::int64_t now = clock_.NowMs();
  for (auto& [id, timer] : timers_) {
    // E.g. a 100 ms timer due at 100, with the clock at 350, gives one tick and is next due at
    // 400.
    if (timer.next_due_ms > now) continue;
    // However long the thread was held, a timer owes one tick; it keeps its rhythm after.
    while (timer.next_due_ms <= now) timer.next_due_ms += timer.period_ms;
    return Message{.kind = Kind::kTimer, .id = id};
  }
  // Descriptors are checked only when no timer is due, and polling them does not move the clock.
  if (const std::optional<WatchedHandle> ready = FirstReadyDescriptor(watched_)) {
    return Message{.kind = Kind::kDescriptor, .descriptor = *ready};
  }
  return std::nullopt;
}

// Only scripts and timers count here, so descriptors are never waited for on the virtual clock.
std::optional<std::int64_t> HeadlessWindow::NextWakeUp() const {
  std::optional<std::int64_t> due;
  if (!scripts_.empty()) due = scripts_.begin()->first;
  for (const auto& [id, timer] : timers_) {
    if (!due || timer.next_due_ms < *due) due = timer.next_due_ms;
  }
  return due;
}

void HeadlessWindow::Dispatch(const Message& message) {
  switch (message.kind) {
    case Kind::kClick:
      if (!Usable(message.id)) return;
      // The exposure timer box flips its check before the handler runs, so the handler sees the
      // new state.
      if (message.id == IDC_EXPOSURE_TIMER) control(message.id).checked = !IsChecked(message.id);
      events_->OnClicked(message.id);
      return;
    // A posted click skips the Usable check and reaches the handler whatever the control's state.
    case Kind::kClickMessage:
      events_->OnClicked(message.id);
      return;
    case Kind::kSelectRow:
      if (!Usable(message.id)) return;
      // Selecting a row sets the combo's text before the change is reported.
      ComboSetCurSel(message.id, message.row);
      events_->OnSelChange(message.id);
      return;
    case Kind::kDropDown:
      if (Usable(message.id)) events_->OnDropDown(message.id);
      return;
    case Kind::kType:
      if (!Usable(message.id)) return;
      // Typing moves focus to the edit box, and SetText reports the edit change.
      focus_ = message.id;
      SetText(message.id, message.text);
      return;
    case Kind::kFocus:
      if (Usable(message.id)) focus_ = message.id;
      return;
    case Kind::kKey:
      events_->PreTranslateKeyDown(message.id);
      return;
    case Kind::kEscape:
      // Unlike the close box, Escape is also remembered for EscapePressed.
      escape_down_ = true;
      events_->OnCancel();
      return;
    case Kind::kCancel:
      events_->OnCancel();
      return;
    case Kind::kMenu:
      events_->OnMenuCommand(message.id);
      return;
    case Kind::kTimer:
      ++ticks_[message.id];
      events_->OnTimer(message.id);
      return;
    case Kind::kDescriptor:
      events_->OnDescriptorReady(message.descriptor);
      return;
    case Kind::kWakeUp:
      return;
  }
}

MsgResult HeadlessWindow::ShowMessage(const std::string& text, const std::string& caption,
                                      MsgButtons buttons, MsgIcon icon) {
  // Each box is recorded with its time and whether the dialog was waiting on the unit.
  boxes_.push_back({text, caption, buttons, icon, clock_.NowMs(), waiting_on_unit_});
  // The box's own loop: the dialog takes no input meanwhile, but its timers tick.
  const std::int64_t closes_at = clock_.NowMs() + box_open_ms_;
  for (;;) {
    if (const std::optional<Message> tick = Take(true)) {
      Dispatch(*tick);
      continue;
    }
    const std::optional<std::int64_t> due = NextWakeUp();
    // With box_open_ms_ 500, opened at 1000, and a 200 ms timer due at 1100, ticks run at 1100,
    // 1300 and 1500 before the box closes at 1500.
    if (!due || *due > closes_at) break;
    clock_.AdvanceTo(*due);
  }
  clock_.AdvanceTo(closes_at);
  // An OK-only box leaves the scripted answers for later questions.
  if (buttons == MsgButtons::kOk) return MsgResult::kOk;
  if (answers_.empty()) return MsgResult::kYes;
  const MsgResult answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void HeadlessWindow::SetText(int id, const std::string& text) {
  control(id).text = text;
  if (IsEdit(id)) events_->OnEditChange(id);
}

void HeadlessWindow::ComboResetContent(int id) {
  control(id).items.clear();
  control(id).descriptions.clear();
  control(id).selection = -1;
  control(id).text.clear();
}

void HeadlessWindow::ComboAddString(int id, const std::string& text) {
  control(id).items.push_back(text);
  control(id).descriptions.emplace_back();
}

void HeadlessWindow::ComboInsertString(int id, int index, const std::string& text) {
  std::vector<std::string>& items = control(id).items;
  // A negative or past-the-end index appends, and descriptions get an empty entry at the same
  // place so both lists stay aligned.
  const bool at_end = index < 0 || index >= static_cast<int>(items.size());
  const auto at = at_end ? static_cast<std::ptrdiff_t>(items.size()) : index;
  items.insert(items.begin() + at, text);
  std::vector<std::string>& descriptions = control(id).descriptions;
  descriptions.insert(descriptions.begin() + at, std::string());
}

void HeadlessWindow::ComboSetItemDescription(int id, int index, const std::string& description) {
  std::vector<std::string>& descriptions = control(id).descriptions;
  // An index outside the list is ignored.
  if (index >= 0 && index < static_cast<int>(descriptions.size()))
    descriptions[index] = description;
}

void HeadlessWindow::ComboSetCurSel(int id, int index) {
  // A row that does not exist clears the selection, as the list control does.
  const bool exists = index >= 0 && index < ComboGetCount(id);
  control(id).selection = exists ? index : -1;
  // The edit field shows the selected row.
  control(id).text = exists ? control(id).items[index] : std::string();
}

void HeadlessWindow::StartTimer(int timer_id, int period_ms) {
  // Starting a timer again replaces its period and counts the first tick from now.
  timers_[timer_id] = Timer{period_ms, clock_.NowMs() + period_ms};
}

void HeadlessWindow::WatchDescriptor(WatchedHandle descriptor, DescriptorInterest interest) {
  if (interest == DescriptorInterest::kNone) {
    watched_.erase(descriptor);
  } else {
    watched_[descriptor] = interest;
  }
}

void HeadlessWindow::PumpMessage() {
  std::optional<Message> message;
  // Advances the clock to each next wake-up until something is taken, then dispatches it without
  // an idle notification.
  while (!(message = Take(false))) {
    const std::optional<std::int64_t> due = NextWakeUp();
    if (!due) {
      // When nothing could ever arrive, the stall is counted and the call returns instead of
      // hanging.
      ++stalled_pumps_;
      return;
    }
    clock_.AdvanceTo(*due);
  }
  Dispatch(*message);
}

bool HeadlessWindow::EscapePressed() {
  // Down, or pressed since the last question: either way the question clears it.
  const bool pressed = escape_down_;
  escape_down_ = false;
  return pressed;
}

void HeadlessWindow::SetWaitingOnUnit(bool waiting) {
  waiting_on_unit_ = waiting;
  // Each change is logged with its time, so tests can check when waiting began and ended.
  wait_changes_.push_back({waiting, clock_.NowMs()});
}

void HeadlessWindow::SetLedAppearance(int id, LedAppearance appearance) {
  control(id).led = appearance;
  // redraws counts every call, even one that leaves the appearance unchanged.
  ++control(id).redraws;
}

}  // namespace orvane::test
