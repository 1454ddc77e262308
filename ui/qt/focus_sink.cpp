#include "ui/qt/focus_sink.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace orvane {

FocusSink::FocusSink(QWidget& window) : QWidget(&window) {
  // Never reached by Tab or a click; it only takes the focus when given it.
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setGeometry(0, 0, 1, 1);
}

void FocusSink::Park(int id, QWidget& control, QWidget& focused) {
  parked_id_ = id;
  control_ = &control;
  parked_ = &focused;
  setAccessibleName(control.accessibleName());
  setFocus(Qt::OtherFocusReason);
}

void FocusSink::Unpark(int id) {
  if (id != parked_id_) return;
  const QPointer<QWidget> parked = parked_;
  Forget();
  if (parked != nullptr && window()->focusWidget() == this) parked->setFocus(Qt::OtherFocusReason);
}

void FocusSink::Forget() {
  parked_id_ = 0;
  control_ = nullptr;
  parked_ = nullptr;
}

bool FocusSink::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const bool back = key->key() == Qt::Key_Backtab ||
                      (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier) != 0);
    if (plain && (back || key->key() == Qt::Key_Tab) && MoveOn(!back)) return true;
  }
  return QWidget::event(event);
}

bool FocusSink::MoveOn(bool forward) {
  if (control_ == nullptr) return false;
  // The toolkit's own rule for what Tab reaches.
  const auto reachable = [this](QWidget* widget) {
    return widget != this && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
           widget->focusProxy() == nullptr && widget->isVisibleTo(window()) && widget->isEnabled();
  };
  QWidget* const start = control_;
  for (QWidget* widget = forward ? start->nextInFocusChain() : start->previousInFocusChain();
       widget != start;
       widget = forward ? widget->nextInFocusChain() : widget->previousInFocusChain()) {
    if (reachable(widget)) {
      widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  return false;
}

void FocusSink::keyPressEvent(QKeyEvent* event) { event->accept(); }

void FocusSink::keyReleaseEvent(QKeyEvent* event) { event->accept(); }

void FocusSink::focusOutEvent(QFocusEvent* event) {
  // A message box or menu takes the focus for a while and gives it back; another control of
  // the panel taking it means the operator has moved on.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
    Forget();
  }
  QWidget::focusOutEvent(event);
}

}  // namespace orvane
