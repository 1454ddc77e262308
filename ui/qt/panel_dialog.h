#pragma once

#include <QBasicTimer>
#include <QDialog>
#include <QSocketNotifier>
#include <map>

#include "ui/qt/control_factory.h"
#include "ui/qt/focus_sink.h"
#include "ui/qt/loop_contract.h"
#include "ui/window.h"
#include "ui/window_events.h"

namespace orvane {

// The main dialog on Qt Widgets: the controls of the dialog template, the menu bar, the dialog
// timers and message boxes, with the controller's handlers called in the order of a modal
// dialog loop (see LoopContract).
class PanelDialog final : public QDialog, public Window {
  Q_OBJECT

 public:
  PanelDialog();
  ~PanelDialog() override;

  // Binds the controller and runs its initialisation; once, before the dialog is shown.
  void Attach(WindowEvents& events);
  // Unbinds it before it is destroyed; a late paint or event then reaches nobody.
  void Detach() { loop_.ClearEvents(); }

  // A command of the window menu: 16 to 31 open the About box.
  void OnSysCommand(int command);

  // What assistive technology reads as the dialog's busy state.
  bool WaitingOnUnit() const { return waiting_on_unit_; }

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
  void WatchDescriptor(int fd, DescriptorInterest interest) override;
  int FocusedControl() override;
  bool EscapePressed() override;
  void SetLedAppearance(int control, LedAppearance appearance) override;
  LedAppearance GetLedAppearance(int control) override;
  void RedrawControl(int id) override;
  void SetWaitingOnUnit(bool waiting) override;
  void ReportToConsole(const std::string& line) override;
  void EndDialog() override;

 public slots:
  // Enter never closes the panel.
  void accept() override {}
  // Escape arrives here; the controller decides.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* Control(int id) const;
  void LayOutFrame();
  void ConnectNotifications();
  // A message the loop handled, for the controller.
  template <typename Handler>
  void Deliver(Handler&& handler) {
    if (loop_.HasEvents()) loop_.Run(LoopContract::Origin::kLoop, std::forward<Handler>(handler));
  }
  // The edits' own context menus run a loop of their own, as a message box does: the idle
  // call must wait for them too.
  void RouteContextMenus();
  // Runs a box or menu that waits on the operator: no idle call meanwhile, and the ordinary
  // pointer over it even while the panel behind it waits on the unit.
  template <typename Step>
  decltype(auto) RunOperatorLoop(Step&& step) {
    ++operator_loops_;
    ShowPointer();
    const OperatorLoopEnd end{*this};
    return loop_.Run(LoopContract::Origin::kNested, std::forward<Step>(step));
  }
  struct OperatorLoopEnd {
    PanelDialog& dialog;
    ~OperatorLoopEnd() {
      --dialog.operator_loops_;
      dialog.ShowPointer();
    }
  };
  // The wait pointer while the panel waits on the unit and no box waits on the operator.
  void ShowPointer();
  // Makes the dialog's busy state readable by assistive technology; once per program.
  static void InstallAccessibility();

  LoopContract loop_;
  DialogBaseUnits base_;
  QWidget* client_;
  PanelControls controls_;
  FocusSink* focus_sink_;
  std::map<int, QBasicTimer> timers_;
  // A watched descriptor's notifiers, for reading and for writing.
  struct DescriptorNotifiers {
    QSocketNotifier* read;
    QSocketNotifier* write;
  };
  std::map<int, DescriptorNotifiers> notifiers_;
  bool waiting_on_unit_ = false;
  int operator_loops_ = 0;
  bool wait_pointer_shown_ = false;
  bool escape_down_ = false;
  bool escape_pressed_ = false;
  bool ended_ = false;
};

}  // namespace orvane
