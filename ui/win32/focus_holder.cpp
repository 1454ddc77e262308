#include "ui/win32/focus_holder.h"

#include <windows.h>

namespace orvane {

namespace {

constexpr wchar_t kHolderClass[] = L"OrvaneFocusHolder";

// The dialog manager asks the focused window which keys it wants before it acts on them: the
// holder wants every key but Tab, so that Tab and Shift+Tab move on as from any control and
// nothing else reaches the dialog manager (Enter would press a button, Escape close a box).
LRESULT CALLBACK HolderProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_GETDLGCODE: {
      const auto* key = reinterpret_cast<const MSG*>(lparam);
      const bool tab = key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_TAB;
      return tab ? 0 : DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_DEADCHAR:
      return 0;
    default:
      // Alt, F10 and Alt+F4 still reach the menu bar and the frame.
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

bool Registered() {
  static const bool registered = [] {
    WNDCLASSEXW holder{};
    holder.cbSize = sizeof holder;
    holder.lpfnWndProc = &HolderProcedure;
    holder.hInstance = GetModuleHandleW(nullptr);
    holder.lpszClassName = kHolderClass;
    return RegisterClassExW(&holder) != 0;
  }();
  return registered;
}

bool Within(HWND control, HWND window) {
  return window != nullptr && (window == control || IsChild(control, window));
}

}  // namespace

void FocusHolder::Create(HWND dialog) {
  dialog_ = dialog;
  if (!Registered()) return;
  // No size, so no click reaches it and it draws nothing; no tab stop, so Tab never lands on it.
  holder_ = CreateWindowExW(0, kHolderClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, dialog,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
}

HWND FocusHolder::Focus() const { return inactive_ ? focus_when_active_ : GetFocus(); }

bool FocusHolder::HasFocusIn(HWND control) const {
  return holder_ != nullptr && Within(control, Focus());
}

void FocusHolder::Take(int id, HWND control) {
  held_id_ = id;
  held_part_ = Focus();
  // Right after the control in the tab order, so that the dialog manager's Tab and Shift+Tab
  // go on from the control's place.
  SetWindowPos(holder_, control, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
  if (inactive_) {
    focus_when_active_ = holder_;
  } else {
    SetFocus(holder_);
  }
}

void FocusHolder::GiveBack(int id) {
  if (id != held_id_) return;
  HWND part = held_part_;
  held_id_ = 0;
  held_part_ = nullptr;
  if (Focus() != holder_) return;
  if (inactive_) {
    focus_when_active_ = part;
  } else {
    SetFocus(part);
  }
}

void FocusHolder::Deactivated() {
  HWND focus = GetFocus();
  inactive_ = true;
  focus_when_active_ = Within(dialog_, focus) ? focus : nullptr;
}

bool FocusHolder::Activated() {
  HWND focus = focus_when_active_;
  inactive_ = false;
  focus_when_active_ = nullptr;
  if (focus == nullptr || !IsWindow(focus) || !IsWindowEnabled(focus) || IsIconic(dialog_)) {
    return false;
  }
  SetFocus(focus);
  return true;
}

}  // namespace orvane
