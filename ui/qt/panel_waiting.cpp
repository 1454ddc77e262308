// How the dialog shows that it waits on a slow unit: a blocked thread takes no input, and
// without a sign the operator (or a screen reader) cannot tell a busy panel from a hung one.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>

#include "ui/qt/busy_announcement.h"
#include "ui/qt/panel_dialog.h"

namespace orvane {

namespace {

// The dialog as the toolkit describes it, with the busy state added.
class PanelAccessible final : public QAccessibleWidget {
 public:
  explicit PanelAccessible(PanelDialog* dialog) : QAccessibleWidget(dialog, QAccessible::Dialog) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.busy = static_cast<const PanelDialog*>(widget())->WaitingOnUnit();
    return state;
  }
};

QAccessibleInterface* PanelAccessibleFactory(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String(PanelDialog::staticMetaObject.className())) return nullptr;
  return new PanelAccessible(static_cast<PanelDialog*>(object));
}

}  // namespace

void PanelDialog::InstallAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(&PanelAccessibleFactory);
    return true;
  }();
  static_cast<void>(installed);
}

void PanelDialog::SetWaitingOnUnit(bool waiting) {
  if (waiting == waiting_on_unit_) return;
  waiting_on_unit_ = waiting;
  ShowPointer();
  QAccessible::State changed;
  changed.busy = true;
  QAccessibleStateChangeEvent event(this, changed);
  QAccessible::updateAccessibility(&event);
  AnnounceBusy(*this, waiting);
}

void PanelDialog::ShowPointer() {
  const bool wanted = waiting_on_unit_ && operator_loops_ == 0;
  if (wanted == wait_pointer_shown_) return;
  wait_pointer_shown_ = wanted;
  if (wanted) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

}  // namespace orvane
