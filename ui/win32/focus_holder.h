#pragma once

struct HWND__;

namespace orvane {

// Keeps the keyboard focus of a control that the panel disables. The system leaves the focus
// where no key reaches anything when the control that has it is disabled (Wine with no window
// at all): Tab, Space and Enter do nothing until the operator clicks. Moving the focus on to
// the next control instead would hand it a key meant for the disabled one (a Space would press
// the next button). The holder is a child window of no size outside the tab order, put in the
// disabled control's place in that order: it swallows every key but Tab and Shift+Tab, which
// the dialog manager takes on from there to the control after or before the disabled one. The
// control has the focus back when it is enabled again, unless the operator has moved it
// meanwhile.
class FocusHolder {
 public:
  FocusHolder() = default;
  FocusHolder(const FocusHolder&) = delete;
  FocusHolder& operator=(const FocusHolder&) = delete;

  // Made once the dialog's controls exist; it goes with the dialog.
  void Create(HWND__* dialog);

  // Whether `control` or one of its parts has the focus, or is the one the dialog gives it back
  // to when it is active again.
  bool HasFocusIn(HWND__* control) const;
  // Takes the focus for `control` (number `id`), which is about to be disabled while it has it.
  void Take(int id, HWND__* control);
  // Control `id` has been enabled again: its part that had the focus gets it back, when the
  // holder still keeps it for that control.
  void GiveBack(int id);

  HWND__* Window() const { return holder_; }
  bool Is(HWND__* window) const { return window != nullptr && window == holder_; }
  // The control whose focus the holder keeps; 0 for none.
  int HeldControl() const { return held_id_; }

  // The dialog is deactivated, or active again: the dialog manager would give the focus back
  // to the control that had it, which may have been disabled meanwhile (a script's command, a
  // poll), or to the holder after its control has been enabled again. Activated returns
  // whether it gave the focus itself; otherwise the dialog manager does.
  void Deactivated();
  bool Activated();

 private:
  // The window that has the dialog's focus now, or will have it when the dialog is active
  // again.
  HWND__* Focus() const;

  HWND__* dialog_ = nullptr;
  HWND__* holder_ = nullptr;
  int held_id_ = 0;
  // The part of the held control that had the focus: the control, or a combo box's edit field.
  HWND__* held_part_ = nullptr;
  bool inactive_ = false;
  // While the dialog is inactive: the window that gets the focus when it is active again.
  HWND__* focus_when_active_ = nullptr;
};

}  // namespace orvane
