// What the running panel shows, read back through Win32 from another process, for the end-to-end
// test that drives the panel with the X server's mouse and keyboard (panel_end_to_end.sh).
//
//   panel_probe.exe
//
// finds the window with the panel's title and prints, tab-separated, one line each:
//   dialog  X Y W H                      the client area, in screen coordinates
//   frame   X Y W H                      the whole window, frame and caption included
//   workarea X Y W H                     the work area of the screen the window is on
//   focus   CLASS ID                     the window that has the panel's keyboard focus, by
//                                        its class, and the numbered control it is part of
//                                        (0 for none of them); "-" and 0 when no window has it
//   units   BX BY                        the dialog base units its client size gives
//   menubar X Y W H                      the band of the menu bar above the client area
//   control ID ENABLED VISIBLE CHECK SEL X Y W H PLACED TEXT
//                                        each numbered control of the dialog's template:
//                                        1 or 0, the check box state or -, the combo box
//                                        selection or -, its screen rectangle, whether it lies
//                                        where the template puts it (1 or 0; - for a label),
//                                        its text
//   box     CAPTION TEXT                 each dialog the panel's window owns (message boxes)
// Exit status: 0 printed, 1 no panel window, 2 the panel's thread did not answer in time (it
// is blocked in an exchange: ask again).
#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>

#include "ui/dialog_template.h"
#include "ui/dialog_units.h"

namespace orvane {
namespace {

// The panel's thread is blocked for up to a few seconds by an exchange; a read waits that long.
constexpr UINT kAnswerMs = 3000;

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size,
                      nullptr, nullptr);
  for (char& c : narrow) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return narrow;
}

// A message to a window of the panel, answered within kAnswerMs, or nothing.
std::optional<LRESULT> Ask(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, message, wparam, lparam, SMTO_ABORTIFHUNG, kAnswerMs, &result)) {
    return std::nullopt;
  }
  return static_cast<LRESULT>(result);
}

// The text a control shows now; GetWindowText would give another process's edit box only the
// text it was created with.
std::optional<std::string> TextOf(HWND window) {
  const std::optional<LRESULT> length = Ask(window, WM_GETTEXTLENGTH);
  if (!length) return std::nullopt;
  std::wstring text(static_cast<std::size_t>(*length) + 1, L'\0');
  const std::optional<LRESULT> copied =
      Ask(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  if (!copied) return std::nullopt;
  text.resize(static_cast<std::size_t>(*copied));
  return Narrow(text);
}

RECT ScreenRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

RECT ClientScreenRect(HWND window) {
  RECT rect{};
  GetClientRect(window, &rect);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void PrintRect(const RECT& rect) {
  std::printf("\t%ld\t%ld\t%ld\t%ld", rect.left, rect.top, rect.right - rect.left,
              rect.bottom - rect.top);
}

// The base units for which the template's size maps to the client size, or {0, 0}.
DialogBaseUnits UnitsOfClient(const DialogTemplate& dialog, const RECT& client) {
  DialogBaseUnits found{0, 0};
  for (int base = 1; base < 64; ++base) {
    if (HorizontalPixels(dialog.width, {base, 0}) == client.right - client.left) found.x = base;
    if (VerticalPixels(dialog.height, {0, base}) == client.bottom - client.top) found.y = base;
  }
  return found;
}

// Whether a control lies where the template puts it. Sizes are compared where the template
// fixes them: a combo box's height in the template is that of its open list, and the logo
// takes its bitmap's size.
bool Placed(const ControlTemplate& control, DialogBaseUnits units, const RECT& client,
            const RECT& rect) {
  const bool at = rect.left - client.left == HorizontalPixels(control.x, units) &&
                  rect.top - client.top == VerticalPixels(control.y, units);
  if (control.kind == ControlKind::kBitmap) return at;
  const bool wide = rect.right - rect.left == HorizontalPixels(control.width, units);
  if (control.kind == ControlKind::kCombo) return at && wide;
  return at && wide && rect.bottom - rect.top == VerticalPixels(control.height, units);
}

// Returns false when a control did not answer.
bool PrintControl(HWND dialog, const ControlTemplate& control, DialogBaseUnits units,
                  const RECT& client) {
  HWND window = GetDlgItem(dialog, control.id);
  if (window == nullptr) {
    std::printf("control\t%d\tmissing\n", control.id);
    return true;
  }
  const std::optional<std::string> text = TextOf(window);
  if (!text) return false;
  std::string check = "-";
  std::string selection = "-";
  if (control.kind == ControlKind::kCheckBox) {
    const std::optional<LRESULT> state = Ask(window, BM_GETCHECK);
    if (!state) return false;
    check = std::to_string(*state);
  }
  if (control.kind == ControlKind::kCombo) {
    const std::optional<LRESULT> row = Ask(window, CB_GETCURSEL);
    if (!row) return false;
    selection = std::to_string(*row);
  }
  const RECT rect = ScreenRect(window);
  std::printf("control\t%d\t%d\t%d\t%s\t%s", control.id, IsWindowEnabled(window) ? 1 : 0,
              IsWindowVisible(window) ? 1 : 0, check.c_str(), selection.c_str());
  PrintRect(rect);
  // Labels are widened to their text at start, so only their corner is the template's.
  const char* placed = control.kind == ControlKind::kLabel    ? "-"
                       : Placed(control, units, client, rect) ? "1"
                                                              : "0";
  std::printf("\t%s\t%s\n", placed, text->c_str());
  return true;
}

void PrintFocus(HWND dialog) {
  GUITHREADINFO thread{};
  thread.cbSize = sizeof thread;
  HWND focus = GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &thread)
                   ? thread.hwndFocus
                   : nullptr;
  if (focus == nullptr) {
    std::printf("focus\t-\t0\n");
    return;
  }
  wchar_t name[64] = {};
  GetClassNameW(focus, name, 64);
  HWND control = focus;
  while (control != nullptr && GetParent(control) != dialog) control = GetParent(control);
  std::printf("focus\t%s\t%d\n", Narrow(name).c_str(),
              control == nullptr ? 0 : GetDlgCtrlID(control));
}

struct OwnedBoxes {
  HWND owner;
  bool answered = true;
};

BOOL CALLBACK PrintStaticText(HWND child, LPARAM texts) {
  wchar_t name[16] = {};
  GetClassNameW(child, name, 16);
  if (lstrcmpiW(name, L"Static") != 0) return TRUE;
  const std::optional<std::string> text = TextOf(child);
  if (text && !text->empty()) *reinterpret_cast<std::string*>(texts) += " " + *text;
  return TRUE;
}

BOOL CALLBACK PrintOwnedBox(HWND window, LPARAM boxes_param) {
  auto& boxes = *reinterpret_cast<OwnedBoxes*>(boxes_param);
  if (GetWindow(window, GW_OWNER) != boxes.owner || !IsWindowVisible(window)) return TRUE;
  const std::optional<std::string> caption = TextOf(window);
  if (!caption) {
    boxes.answered = false;
    return TRUE;
  }
  std::string texts;
  EnumChildWindows(window, PrintStaticText, reinterpret_cast<LPARAM>(&texts));
  std::printf("box\t%s\t%s\n", caption->c_str(), texts.empty() ? "" : texts.c_str() + 1);
  return TRUE;
}

int Probe() {
  const DialogTemplate& dialog = MainDialogTemplate();
  const std::wstring title(dialog.caption.begin(), dialog.caption.end());
  HWND panel = FindWindowW(nullptr, title.c_str());
  if (panel == nullptr) return 1;
  const RECT client = ClientScreenRect(panel);
  const DialogBaseUnits units = UnitsOfClient(dialog, client);
  std::printf("dialog");
  PrintRect(client);
  std::printf("\nframe");
  PrintRect(ScreenRect(panel));
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(panel, MONITOR_DEFAULTTONEAREST), &monitor);
  std::printf("\nworkarea");
  PrintRect(monitor.rcWork);
  std::printf("\nunits\t%d\t%d\n", units.x, units.y);
  PrintFocus(panel);
  RECT menubar = client;
  menubar.bottom = client.top;
  menubar.top = client.top - GetSystemMetrics(SM_CYMENU);
  std::printf("menubar");
  PrintRect(menubar);
  std::printf("\n");
  for (const ControlTemplate& control : dialog.controls) {
    if (control.id == kUnnumbered) continue;
    if (!PrintControl(panel, control, units, client)) return 2;
  }
  OwnedBoxes boxes{panel};
  EnumWindows(PrintOwnedBox, reinterpret_cast<LPARAM>(&boxes));
  return boxes.answered ? 0 : 2;
}

}  // namespace
}  // namespace orvane

int main() {
  const int status = orvane::Probe();
  std::fflush(stdout);
  return status;
}
