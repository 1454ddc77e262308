#pragma once

#include <QPointer>
#include <QWidget>

namespace orvane {

// Keeps the keyboard focus of a control that the panel disables, as a dialog does: the toolkit
// would hand it to the next control, where a key meant for the disabled one (Space, an arrow)
// would check a box or pick a row. The sink swallows every key but Tab and Shift+Tab, which
// move on from the disabled control; the control has the focus back when it is enabled again.
class FocusSink final : public QWidget {
  Q_OBJECT

 public:
  explicit FocusSink(QWidget& window);

  // `control` (number `id`) is about to be disabled while `focused`, itself or one of its
  // parts, has the focus.
  void Park(int id, QWidget& control, QWidget& focused);
  // `id` has been enabled again: the part that had the focus gets it back, unless the operator
  // has moved the focus elsewhere meanwhile.
  void Unpark(int id);
  // The control whose focus the sink holds; 0 when it holds none.
  int ParkedControl() const { return parked_id_; }

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Forget();
  // Tab and Shift+Tab: the next or previous control that Tab reaches, from where the disabled
  // control stands in the tab order.
  bool MoveOn(bool forward);

  int parked_id_ = 0;
  QPointer<QWidget> control_;
  QPointer<QWidget> parked_;
};

}  // namespace orvane
