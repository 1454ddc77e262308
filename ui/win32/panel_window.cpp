#include "ui/win32/panel_window.h"

#include <windows.h>
// After <windows.h>, whose types it uses.
#include <commctrl.h>

#include <cstdio>

#include "base/win32_text.h"
#include "ui/control_ids.h"
#include "ui/dialog_template.h"
#include "ui/win32/dialog_bytes.h"
#include "ui/win32/resource_ids.h"

namespace orvane {

namespace {

// The empty message of PostWakeUp.
constexpr UINT kWakeUpMessage = WM_APP + 1;
constexpr WPARAM kSysCommandMask = 0xFFF0;
static_assert(ORVANE_ID_MENU_EXIT == ID_MENU_EXIT);

COLORREF ToColorRef(Rgb rgb) { return RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF); }

HCURSOR SystemCursor(LPSTR id) { return LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(id)); }

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

bool IsControllerMessage(UINT message) {
  return message == WM_COMMAND || message == WM_TIMER || message == WM_SYSCOMMAND ||
         message == WM_CLOSE || message == kWakeUpMessage;
}

}  // namespace

struct PanelWindow::Procedure {
  // A row of a combo box is one line of the dialog's font high.
  static void MeasureRow(HWND dialog, MEASUREITEMSTRUCT& measure) {
    HDC hdc = GetDC(dialog);
    const HGDIOBJ old =
        SelectObject(hdc, reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(hdc, &metrics);
    SelectObject(hdc, old);
    ReleaseDC(dialog, hdc);
    measure.itemHeight = static_cast<UINT>(metrics.tmHeight + 2);
  }

  static INT_PTR CALLBACK Main(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
      SetWindowLongPtrW(hwnd, DWLP_USER, lparam);
      auto* window = reinterpret_cast<PanelWindow*>(lparam);
      window->dialog_ = hwnd;
      return TRUE;
    }
    // Asked as the combo boxes are made, before the dialog knows its window object.
    if (message == WM_MEASUREITEM) {
      MeasureRow(hwnd, *reinterpret_cast<MEASUREITEMSTRUCT*>(lparam));
      SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, TRUE);
      return TRUE;
    }
    auto* window = reinterpret_cast<PanelWindow*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (window == nullptr) return FALSE;
    // A message sent from another thread while a drawing call looks at the queue would reach
    // the controller in the middle of a procedure: it is handled later, in its turn.
    if (window->drawing_ > 0 && IsControllerMessage(message) &&
        (InSendMessageEx(nullptr) & ISMEX_SEND) != 0) {
      PostMessageW(hwnd, message, wparam, lparam);
      return TRUE;
    }
    std::intptr_t result = 0;
    if (!window->OnMessage(message, wparam, lparam, result)) return FALSE;
    switch (message) {
      case WM_CTLCOLOREDIT:
        return result;
      default:
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
        return TRUE;
    }
  }
};

PanelWindow::PanelWindow() = default;

PanelWindow::~PanelWindow() {
  if (dialog_ != nullptr) DestroyWindow(dialog_);
  for (auto& [colour, brush] : brushes_) DeleteObject(brush);
  if (group_font_ != nullptr) DeleteObject(group_font_);
  if (logo_ != nullptr) DeleteObject(logo_);
  if (big_icon_ != nullptr) DestroyIcon(big_icon_);
  if (small_icon_ != nullptr) DestroyIcon(small_icon_);
}

bool PanelWindow::Create(WindowEvents& events) {
  static const bool controls_registered = [] {
    INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    return InitCommonControlsEx(&classes) != FALSE;
  }();
  static_cast<void>(controls_registered);
  // A wait on the unit holds the thread by design; the window must not be replaced by a
  // greyed ghost meanwhile, which would take the operator's clicks for nothing.
  DisableProcessWindowsGhosting();
  const DialogBytes bytes = MainDialogBytes(MainDialogTemplate(), ORVANE_IDR_MENU);
  CreateDialogIndirectParamW(Instance(), reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), nullptr,
                             &Procedure::Main, reinterpret_cast<LPARAM>(this));
  if (dialog_ == nullptr) return false;
  SetUpFrame();
  SetUpControls();
  focus_holder_.Create(dialog_);
  events_ = &events;
  Run(Origin::kNested, [&events] { events.OnInitDialog(); });
  return true;
}

void PanelWindow::SetUpFrame() {
  if (HMENU system = GetSystemMenu(dialog_, FALSE)) {
    wchar_t about[64] = {};
    if (LoadStringW(Instance(), ORVANE_IDS_ABOUTBOX, about, 64) > 0) {
      AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
      AppendMenuW(system, MF_STRING, IDM_ABOUTBOX, about);
    }
  }
  big_icon_ =
      static_cast<HICON>(LoadImageW(Instance(), MAKEINTRESOURCEW(ORVANE_IDR_MAINFRAME), IMAGE_ICON,
                                    GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  small_icon_ = static_cast<HICON>(LoadImageW(Instance(), MAKEINTRESOURCEW(ORVANE_IDR_MAINFRAME),
                                              IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                              GetSystemMetrics(SM_CYSMICON), 0));
  SendMessageW(dialog_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon_));
  SendMessageW(dialog_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_));
}

void PanelWindow::RunModal() {
  if (dialog_ == nullptr) return;
  ShowWindow(dialog_, SW_SHOW);
  while (!ended_) {
    MSG message;
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) && turns_.TakeIdleTurn()) {
      Run(Origin::kNested, [this] { events_->OnKickIdle(); });
      continue;
    }
    PumpMessage();
  }
  events_ = nullptr;
  DestroyWindow(dialog_);
  dialog_ = nullptr;
}

// Handles one queued message, and waits for one when nothing is queued.
void PanelWindow::PumpMessage() {
  MSG message;
  if (GetMessageW(&message, nullptr, 0, 0) > 0) Dispatch(message);
}

// Keys are seen before the dialog manager sees them: Enter goes to the controller first, unless
// the focus holder has it for a disabled control, and only an Escape that the panel itself is
// given counts for EscapePressed.
void PanelWindow::Dispatch(MSG& message) {
  const bool ours =
      dialog_ != nullptr && (message.hwnd == dialog_ || IsChild(dialog_, message.hwnd));
  if (ours && message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
      !focus_holder_.Is(message.hwnd)) {
    bool handled = false;
    Deliver([this, &handled] { handled = events_->PreTranslateKeyDown(kKeyReturn); });
    if (handled) return;
  }
  if (message.message == WM_KEYUP && message.wParam == VK_ESCAPE) escape_down_ = false;
  escape_in_dispatch_ = ours && message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE;
  if (escape_in_dispatch_) escape_down_ = true;
  const bool dialog_message = ours && IsDialogMessageW(dialog_, &message);
  escape_in_dispatch_ = false;
  if (dialog_message) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

bool PanelWindow::OnMessage(unsigned message, std::uintptr_t wparam, std::intptr_t lparam,
                            std::intptr_t& result) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wparam), HIWORD(wparam));
      return true;
    case WM_SYSCOMMAND:
      if ((wparam & kSysCommandMask) != IDM_ABOUTBOX) return false;
      Deliver([this] { ShowAboutBox(); });
      return true;
    case WM_CLOSE:
      if (!ended_) Deliver([this] { events_->OnCancel(); });
      return true;
    case WM_TIMER: {
      const int timer_id = static_cast<int>(wparam);
      Deliver([this, timer_id] { events_->OnTimer(timer_id); });
      return true;
    }
    case kWakeUpMessage:
      Deliver([] {});
      return true;
    case HandleWatch::kReadyMessage: {
      // Armed again only for a controller that was told: once the dialog has ended, a handle
      // left signalled must not post for ever.
      const std::optional<WatchedHandle> ready = handles_.Fired(wparam, lparam);
      if (ready && events_ != nullptr && !ended_) {
        Deliver([this, handle = *ready] { events_->OnDescriptorReady(handle); });
        handles_.Rearm(*ready);
      }
      return true;
    }
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        // A key released while another window has the focus never comes back to us.
        escape_down_ = escape_pressed_ = false;
        focus_holder_.Deactivated();
        return false;
      }
      return focus_holder_.Activated();
    case WM_SETCURSOR:
      if (!waiting_on_unit_ || turns_.InOperatorLoop()) return false;
      SetCursor(SystemCursor(IDC_WAIT));
      result = TRUE;
      return true;
    case WM_CTLCOLOREDIT: {
      if (events_ == nullptr) return false;
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lparam));
      const std::optional<ControlColours> colours =
          Run(Origin::kNested, [this, id] { return events_->OnCtlColor(id); });
      if (!colours) return false;
      const auto hdc = reinterpret_cast<HDC>(wparam);
      SetBkColor(hdc, ToColorRef(colours->background));
      SetTextColor(hdc, ToColorRef(colours->text));
      result = reinterpret_cast<std::intptr_t>(BrushOf(colours->background));
      return true;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
      if (item->CtlType == ODT_STATIC) {
        DrawLed(static_cast<int>(item->CtlID), item);
      } else if (item->CtlType == ODT_COMBOBOX) {
        DrawComboRow(static_cast<int>(item->CtlID), item);
      }
      result = TRUE;
      return true;
    }
    default:
      return false;
  }
}

void PanelWindow::OnCommand(int id, int code) {
  if (code == 0 && id == ID_MENU_EXIT) {
    Deliver([this] { events_->OnMenuCommand(ID_MENU_EXIT); });
    return;
  }
  switch (id) {
    case IDOK:
      // Enter never closes the panel.
      return;
    case IDCANCEL:
      if (escape_in_dispatch_) escape_pressed_ = true;
      if (!ended_) Deliver([this] { events_->OnCancel(); });
      return;
    default:
      break;
  }
  switch (code) {
    case BN_CLICKED:
      Deliver([this, id] { events_->OnClicked(id); });
      return;
    case EN_CHANGE:
      // Text the program sets raises the notification from SetText.
      if (setting_text_ == 0) Deliver([this, id] { events_->OnEditChange(id); });
      return;
    case CBN_SELCHANGE:
      Deliver([this, id] { events_->OnSelChange(id); });
      return;
    case CBN_DROPDOWN:
      Deliver([this, id] {
        events_->OnDropDown(id);
        FitDropDown(id);
      });
      return;
    default:
      return;
  }
}

MsgResult PanelWindow::ShowMessage(const std::string& text, const std::string& caption,
                                   MsgButtons buttons, MsgIcon icon) {
  UINT style = buttons == MsgButtons::kYesNo ? MB_YESNO : MB_OK;
  if (icon == MsgIcon::kWarning) style |= MB_ICONWARNING;
  if (icon == MsgIcon::kError) style |= MB_ICONERROR;
  const int answer = RunOperatorLoop(
      [&] { return MessageBoxW(dialog_, Widen(text).c_str(), Widen(caption).c_str(), style); });
  if (buttons == MsgButtons::kOk) return MsgResult::kOk;
  return answer == IDYES ? MsgResult::kYes : MsgResult::kNo;
}

void PanelWindow::StartTimer(int timer_id, int period_ms) {
  timers_.insert(timer_id);
  SetTimer(dialog_, static_cast<UINT_PTR>(timer_id), static_cast<UINT>(period_ms), nullptr);
}

void PanelWindow::StopTimer(int timer_id) {
  timers_.erase(timer_id);
  KillTimer(dialog_, static_cast<UINT_PTR>(timer_id));
}

void PanelWindow::PostWakeUp() { PostMessageW(dialog_, kWakeUpMessage, 0, 0); }

void PanelWindow::WatchDescriptor(WatchedHandle handle, DescriptorInterest interest) {
  handles_.Watch(dialog_, handle, interest);
}

int PanelWindow::FocusedControl() {
  HWND focused = GetFocus();
  // A control that the panel disabled keeps the focus, as far as the controller can tell.
  if (focus_holder_.Is(focused)) return focus_holder_.HeldControl();
  while (focused != nullptr && GetParent(focused) != dialog_) focused = GetParent(focused);
  return focused == nullptr ? 0 : GetDlgCtrlID(focused);
}

bool PanelWindow::EscapePressed() {
  const bool pressed = escape_down_ || escape_pressed_;
  escape_pressed_ = false;
  return pressed;
}

void PanelWindow::SetWaitingOnUnit(bool waiting) {
  if (waiting == waiting_on_unit_) return;
  waiting_on_unit_ = waiting;
  AnnounceBusy(waiting);
  ShowPointer();
}

void PanelWindow::ShowPointer(bool opening) {
  const bool wait = waiting_on_unit_ && !opening && !turns_.InOperatorLoop();
  SetCursor(SystemCursor(wait ? IDC_WAIT : IDC_ARROW));
  Flush();
}

void PanelWindow::ReportToConsole(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
}

void PanelWindow::EndDialog() {
  ended_ = true;
  for (int timer_id : timers_) KillTimer(dialog_, static_cast<UINT_PTR>(timer_id));
  timers_.clear();
}

void PanelWindow::DrawNow(HWND control) {
  // No window would redraw the whole screen.
  if (control == nullptr) return;
  RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Flush();
}

void PanelWindow::Flush() {
  // The window system takes what was drawn to the screen only when the thread looks at its
  // queue; nothing is taken from the queue here.
  ++drawing_;
  MSG message;
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
  --drawing_;
}

HWND PanelWindow::Item(int id) const {
  return dialog_ == nullptr ? nullptr : GetDlgItem(dialog_, id);
}

HBRUSH PanelWindow::BrushOf(Rgb colour) {
  HBRUSH& brush = brushes_[colour];
  if (brush == nullptr) {
    brush = CreateSolidBrush(ToColorRef(colour));
  }
  return brush;
}

}  // namespace orvane
