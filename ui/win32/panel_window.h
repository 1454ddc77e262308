#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ui/led.h"
#include "ui/win32/focus_holder.h"
#include "ui/win32/handle_watch.h"
#include "ui/win32/loop_turns.h"
#include "ui/window.h"
#include "ui/window_events.h"

// The system's handle types, declared as <windows.h> declares them: the header stays free of
// <windows.h>, whose macros (PC_NONE among them) clash with the controller's names in the
// files that include both.
struct HWND__;
struct HFONT__;
struct HBRUSH__;
struct HBITMAP__;
struct HICON__;
struct tagMSG;

namespace orvane {

// The main dialog on plain Win32: a dialog built at run time from the control table, with the
// menu, the system menu's About item, the LEDs, the dialog timers and message boxes, and a
// loop of its own that calls the controller's handlers in the order of a modal dialog loop:
// one message at a time, the idle call once the queue is empty, never while a box waits on the
// operator nor while a handler runs.
class PanelWindow final : public Window {
 public:
  PanelWindow();
  ~PanelWindow() override;
  PanelWindow(const PanelWindow&) = delete;
  PanelWindow& operator=(const PanelWindow&) = delete;

  // Creates the dialog, hidden, binds the controller and runs its initialisation. False when
  // the system would not create the dialog.
  bool Create(WindowEvents& events);
  // Shows the dialog and runs its loop until the controller ends it; the dialog is gone, and
  // nothing reaches the controller any more, when it returns.
  void RunModal();

  // Window
  MsgResult ShowMessage(const std::string& text, const std::string& caption, MsgButtons buttons,
                        MsgIcon icon) override;
  void EnableControl(int id, bool enable) override;
  bool IsDisabled(int id) override;
  void ShowControl(int id, bool show) override;
  void SetText(int id, const std::string& text) override;
  std::string GetText(int id) override;
  void ComboResetContent(int id) override;
  void ComboAddString(int id, const std::string& text) override;
  void ComboInsertString(int id, int index, const std::string& text) override;
  void ComboSetItemDescription(int id, int index, const std::string& description) override;
  int ComboGetCount(int id) override;
  int ComboGetCurSel(int id) override;
  void ComboSetCurSel(int id, int index) override;
  bool IsChecked(int id) override;
  void SetChecked(int id, bool checked) override;
  void StartTimer(int timer_id, int period_ms) override;
  void StopTimer(int timer_id) override;
  void PumpMessage() override;
  void PostWakeUp() override;
  void WatchDescriptor(WatchedHandle handle, DescriptorInterest interest) override;
  int FocusedControl() override;
  bool EscapePressed() override;
  void SetLedAppearance(int control, LedAppearance appearance) override;
  LedAppearance GetLedAppearance(int control) override;
  void RedrawControl(int id) override;
  void SetWaitingOnUnit(bool waiting) override;
  void ReportToConsole(const std::string& line) override;
  void EndDialog() override;

 private:
  struct Procedure;
  friend struct Procedure;

  using Origin = LoopTurns::Origin;

  template <typename Step>
  decltype(auto) Run(Origin origin, Step&& step) {
    return turns_.Run(origin, std::forward<Step>(step));
  }
  // A message the loop handled, for the controller.
  template <typename Handler>
  void Deliver(Handler&& handler) {
    if (events_ != nullptr && !ended_) Run(Origin::kLoop, std::forward<Handler>(handler));
  }
  // A box that waits on the operator: no idle call meanwhile, and the ordinary pointer.
  template <typename Step>
  decltype(auto) RunOperatorLoop(Step&& step) {
    const PointerAround pointer{*this};
    return turns_.RunOperatorLoop(std::forward<Step>(step));
  }
  // Shows the pointer for the boxes' loops as they start and for the panel as they end.
  struct PointerAround {
    PanelWindow& window;
    explicit PointerAround(PanelWindow& owner) : window(owner) { window.ShowPointer(true); }
    ~PointerAround() { window.ShowPointer(false); }
  };

  // The dialog procedure's work; false for what the dialog manager handles.
  bool OnMessage(unsigned message, std::uintptr_t wparam, std::intptr_t lparam,
                 std::intptr_t& result);
  void OnCommand(int id, int code);
  void Dispatch(tagMSG& message);
  void ShowAboutBox();
  // Draws what has been invalidated now, and lets it reach the screen: the thread may be about
  // to block in an exchange.
  void DrawNow(HWND__* control);
  // Lets what has been drawn reach the screen.
  void Flush();
  // `opening`: a box is about to wait on the operator, who gets the ordinary pointer.
  void ShowPointer(bool opening = false);
  void SetUpFrame();
  void SetUpControls();
  void DrawLed(int id, void* draw_item);
  void DrawComboRow(int id, void* draw_item);
  // Tells assistive technology the names of the controls that have no caption of their own.
  void NameControls();
  // Tells assistive technology whether the dialog is busy.
  void AnnounceBusy(bool busy);
  // Gives the focus holder the name of the control it keeps the focus for.
  void NameFocusHolder(int id);
  void FitDropDown(int id);
  HBRUSH__* BrushOf(Rgb colour);
  HWND__* Item(int id) const;

  // The system's accessibility property service, kept while the dialog lives; none where the
  // system has none.
  class PropertyService;
  struct PropertyServiceEnd {
    void operator()(PropertyService* service) const;
  };
  std::unique_ptr<PropertyService, PropertyServiceEnd> properties_;
  HWND__* dialog_ = nullptr;
  WindowEvents* events_ = nullptr;
  HFONT__* group_font_ = nullptr;
  HBITMAP__* logo_ = nullptr;
  HICON__* big_icon_ = nullptr;
  HICON__* small_icon_ = nullptr;
  HandleWatch handles_;
  FocusHolder focus_holder_;
  std::map<Rgb, HBRUSH__*> brushes_;
  std::map<int, LedAppearance> leds_;
  std::set<int> timers_;
  // Shown beside each row of a combo box, by control and row.
  std::map<int, std::vector<std::wstring>> descriptions_;
  int dpi_ = 96;
  LoopTurns turns_;
  // Inside a drawing call's look at the queue: a message sent from another thread then waits.
  int drawing_ = 0;
  int setting_text_ = 0;
  bool ended_ = false;
  bool waiting_on_unit_ = false;
  bool escape_in_dispatch_ = false;
  bool escape_down_ = false;
  bool escape_pressed_ = false;
};

}  // namespace orvane
