// The window operations on the dialog's controls, addressed by control number. An unknown
// number does nothing and reads as empty, as the window manager does with a missing control.
#include <windows.h>

#include <string>

#include "base/win32_text.h"
#include "ui/win32/panel_window.h"

namespace orvane {

namespace {

std::wstring TextOf(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

bool IsClass(HWND control, const wchar_t* name) {
  wchar_t class_name[32] = {};
  GetClassNameW(control, class_name, 32);
  return lstrcmpiW(class_name, name) == 0;
}

}  // namespace

// A control disabled while it has the focus leaves it with the focus holder until it is
// enabled again.
void PanelWindow::EnableControl(int id, bool enable) {
  HWND control = Item(id);
  if (control == nullptr) return;
  if (!enable && focus_holder_.HasFocusIn(control)) {
    NameFocusHolder(id);
    focus_holder_.Take(id, control);
  }
  EnableWindow(control, enable ? TRUE : FALSE);
  if (enable) focus_holder_.GiveBack(id);
}

bool PanelWindow::IsDisabled(int id) {
  HWND control = Item(id);
  return control != nullptr && !IsWindowEnabled(control);
}

void PanelWindow::ShowControl(int id, bool show) {
  if (HWND control = Item(id)) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

// An edit box tells the controller about every text it is given, also an unchanged one, the
// way a typed change is told.
void PanelWindow::SetText(int id, const std::string& text) {
  HWND control = Item(id);
  if (control == nullptr) return;
  ++setting_text_;
  SetWindowTextW(control, Widen(text).c_str());
  --setting_text_;
  if (IsClass(control, L"Edit") && events_ != nullptr) {
    Run(Origin::kNested, [this, id] { events_->OnEditChange(id); });
  }
}

std::string PanelWindow::GetText(int id) {
  HWND control = Item(id);
  return control == nullptr ? std::string() : Narrow(TextOf(control));
}

void PanelWindow::ComboResetContent(int id) {
  if (HWND combo = Item(id)) {
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    descriptions_[id].clear();
  }
}

void PanelWindow::ComboAddString(int id, const std::string& text) {
  ComboInsertString(id, -1, text);
}

// Index -1 appends.
void PanelWindow::ComboInsertString(int id, int index, const std::string& text) {
  HWND combo = Item(id);
  if (combo == nullptr) return;
  const std::wstring wide = Widen(text);
  const LRESULT at = SendMessageW(combo, CB_INSERTSTRING, static_cast<WPARAM>(index),
                                  reinterpret_cast<LPARAM>(wide.c_str()));
  if (at < 0) return;
  std::vector<std::wstring>& rows = descriptions_[id];
  rows.insert(rows.begin() + std::min<std::size_t>(static_cast<std::size_t>(at), rows.size()),
              std::wstring());
}

void PanelWindow::ComboSetItemDescription(int id, int index, const std::string& description) {
  std::vector<std::wstring>& rows = descriptions_[id];
  if (Item(id) == nullptr || index < 0 || static_cast<std::size_t>(index) >= rows.size()) return;
  rows[static_cast<std::size_t>(index)] = Widen(description);
  FitDropDown(id);
}

int PanelWindow::ComboGetCount(int id) {
  HWND combo = Item(id);
  return combo == nullptr ? 0 : static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
}

int PanelWindow::ComboGetCurSel(int id) {
  HWND combo = Item(id);
  return combo == nullptr ? -1 : static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
}

// An index outside the list leaves nothing selected.
void PanelWindow::ComboSetCurSel(int id, int index) {
  if (HWND combo = Item(id)) {
    const bool inside = index >= 0 && index < ComboGetCount(id);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(inside ? index : -1), 0);
  }
}

bool PanelWindow::IsChecked(int id) {
  HWND control = Item(id);
  return control != nullptr && SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void PanelWindow::SetChecked(int id, bool checked) {
  if (HWND control = Item(id)) {
    SendMessageW(control, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

void PanelWindow::SetLedAppearance(int control, LedAppearance appearance) {
  const auto found = leds_.find(control);
  if (found == leds_.end()) return;
  found->second = appearance;
  DrawNow(Item(control));
}

LedAppearance PanelWindow::GetLedAppearance(int control) {
  const auto found = leds_.find(control);
  return found == leds_.end() ? LedAppearance{} : found->second;
}

// Drawn now, not at the next paint: the thread may be about to block in an exchange.
void PanelWindow::RedrawControl(int id) {
  if (HWND control = Item(id)) DrawNow(control);
}

}  // namespace orvane
