#include "ui/qt/panel_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

#include "ui/control_ids.h"
#include "ui/qt/about_box.h"
#include "ui/qt/coloured_edit.h"
#include "ui/qt/drop_down_combo.h"

namespace orvane {

namespace {

// No minimise or maximise box. Openbox draws both on any resizable dialog all the same; the
// window types it would drop them for cost more than the boxes (docs/architecture.md, "The
// frame and the window manager").
constexpr Qt::WindowFlags kFrame = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
constexpr int kSysCommandMask = 0xFFF0;

}  // namespace

PanelDialog::PanelDialog()
    : QDialog(nullptr, kFrame),
      loop_(this),
      base_(BaseUnitsOf(font())),
      client_(new QWidget(this)),
      focus_sink_(new FocusSink(*this)) {
  InstallAccessibility();
  const DialogTemplate& dialog = MainDialogTemplate();
  setWindowTitle(QString::fromUtf8(dialog.caption.data(), qsizetype(dialog.caption.size())));
  client_->setFixedSize(HorizontalPixels(dialog.width, base_),
                        VerticalPixels(dialog.height, base_));
  controls_ = BuildControls(dialog, base_, *client_);
  const QFont group_font = GroupBoxFont(font());
  for (int id : kGroupBoxes) Control(id)->setFont(group_font);
  LayOutFrame();
  ConnectNotifications();
  qApp->installEventFilter(this);
}

PanelDialog::~PanelDialog() {
  // The pointer belongs to the whole application, which may outlive the dialog.
  waiting_on_unit_ = false;
  ShowPointer();
  qApp->removeEventFilter(this);
  loop_.Close();
}

// The frame can be resized, but the controls keep their places: the client area is pinned
// to the top-left corner at its template size.
void PanelDialog::LayOutFrame() {
  auto* menu = new QMenuBar(this);
  connect(menu->addAction(QStringLiteral("Exit")), &QAction::triggered, this,
          [this] { Deliver([this] { loop_.Events().OnMenuCommand(ID_MENU_EXIT); }); });
  // The window menu is out of reach on most desktops, so its About item sits on the bar.
  connect(menu->addAction(QStringLiteral("&About OrvaneGUIV2...")), &QAction::triggered, this,
          [this] { OnSysCommand(IDM_ABOUTBOX); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(menu);
  layout->addWidget(client_, 0, Qt::AlignLeft | Qt::AlignTop);
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  resize(layout->totalSizeHint());
}

void PanelDialog::ConnectNotifications() {
  // Plain copies of the keys: lambdas cannot capture structured bindings on every compiler.
  for (const auto& entry : controls_.widgets) {
    const int id = entry.first;
    QWidget* widget = entry.second;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      connect(button, &QAbstractButton::clicked, this,
              [this, id] { Deliver([this, id] { loop_.Events().OnClicked(id); }); });
    } else if (auto* combo = qobject_cast<DropDownCombo*>(widget)) {
      connect(combo, &QComboBox::activated, this,
              [this, id] { Deliver([this, id] { loop_.Events().OnSelChange(id); }); });
      // Handled before the list shows, so that it shows the rows as they are now.
      connect(combo, &DropDownCombo::aboutToDropDown, this,
              [this, id] { Deliver([this, id] { loop_.Events().OnDropDown(id); }); });
    }
  }
  for (const auto& entry : controls_.edits) {
    const int id = entry.first;
    auto* edit = entry.second;
    // Typing only; text the program sets raises the notification from SetText.
    connect(edit, &QLineEdit::textEdited, this,
            [this, id] { Deliver([this, id] { loop_.Events().OnEditChange(id); }); });
    // Drawing can come before the controller is attached.
    edit->SetColourSource([this, id]() -> std::optional<ControlColours> {
      if (!loop_.HasEvents()) return std::nullopt;
      return loop_.Run(LoopContract::Origin::kNested,
                       [this, id] { return loop_.Events().OnCtlColor(id); });
    });
  }
  RouteContextMenus();
}

void PanelDialog::RouteContextMenus() {
  for (QLineEdit* edit : client_->findChildren<QLineEdit*>()) {
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint& at) {
      RunOperatorLoop([edit, at] {
        const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
        menu->exec(edit->mapToGlobal(at));
      });
    });
  }
}

void PanelDialog::Attach(WindowEvents& events) {
  loop_.SetEvents(events);
  loop_.Run(LoopContract::Origin::kNested, [&events] { events.OnInitDialog(); });
}

void PanelDialog::OnSysCommand(int command) {
  if ((command & kSysCommandMask) != IDM_ABOUTBOX) return;
  Deliver([this] {
    CAboutDlg about(this, base_);
    RunOperatorLoop([&about] { about.exec(); });
  });
}

void PanelDialog::reject() {
  if (ended_) return;
  Deliver([this] { loop_.Events().OnCancel(); });
}

void PanelDialog::closeEvent(QCloseEvent* event) {
  if (ended_) return event->accept();
  event->ignore();
  Deliver([this] { loop_.Events().OnCancel(); });
}

void PanelDialog::ReportToConsole(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
}

void PanelDialog::EndDialog() {
  ended_ = true;
  for (auto& [id, timer] : timers_) timer.stop();
  loop_.Close();
  done(QDialog::Rejected);
}

void PanelDialog::StartTimer(int timer_id, int period_ms) {
  timers_[timer_id].start(period_ms, Qt::PreciseTimer, this);
}

void PanelDialog::StopTimer(int timer_id) { timers_[timer_id].stop(); }

void PanelDialog::timerEvent(QTimerEvent* event) {
  for (auto& [id, timer] : timers_) {
    if (timer.timerId() != event->timerId()) continue;
    const int timer_id = id;
    Deliver([this, timer_id] { loop_.Events().OnTimer(timer_id); });
    return;
  }
  QDialog::timerEvent(event);
}

// Handles what is queued, and waits for a message when nothing is.
void PanelDialog::PumpMessage() { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }

int PanelDialog::FocusedControl() {
  QWidget* widget = QApplication::focusWidget();
  // A control that the panel disabled keeps the focus, as far as the controller can tell.
  if (widget == focus_sink_) return focus_sink_->ParkedControl();
  while (widget != nullptr && widget->parentWidget() != client_) widget = widget->parentWidget();
  if (widget == nullptr) return 0;
  bool numbered = false;
  const int id = widget->objectName().toInt(&numbered);
  return numbered ? id : 0;
}

bool PanelDialog::EscapePressed() {
  const bool pressed = escape_down_ || escape_pressed_;
  escape_pressed_ = false;
  return pressed;
}

// Only an Escape that reaches the panel itself counts for EscapePressed: one that closed the
// menu bar, a menu, a drop-down list or a box was used up there.
void PanelDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    escape_pressed_ = true;
    escape_down_ = true;
  }
  QDialog::keyPressEvent(event);
}

// Sees every key of the application first: the release of Escape anywhere, and Enter in the
// panel, which goes to the controller and no further, so it can never close the panel.
bool PanelDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ApplicationDeactivate) {
    // A key released while another program has the focus never comes back to us.
    escape_down_ = false;
    escape_pressed_ = false;
  }
  const bool press = event->type() == QEvent::KeyPress;
  if (!press && event->type() != QEvent::KeyRelease) return QDialog::eventFilter(watched, event);
  const auto* key = static_cast<const QKeyEvent*>(event);
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!press && key->key() == Qt::Key_Escape) escape_down_ = key->isAutoRepeat();
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  // Enter in the menu bar still chooses the menu item.
  if (press && enter && widget != nullptr && client_->isAncestorOf(widget)) {
    Deliver([this] { loop_.Events().PreTranslateKeyDown(kKeyReturn); });
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

QWidget* PanelDialog::Control(int id) const {
  const auto found = controls_.widgets.find(id);
  return found == controls_.widgets.end() ? nullptr : found->second;
}

}  // namespace orvane
