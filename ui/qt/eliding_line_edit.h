#pragma once

#include <QLineEdit>

namespace orvane {

// The edit field of a combo box that names device paths: a path too long for the field is
// shown elided in the middle, so that both its start and its distinctive end stay in sight
// (a /dev/serial/by-id name differs from another only near its end). Eliding is for display
// only: text() stays the whole path, and the field shows it whole while it has the focus, to be
// edited.
class ElidingLineEdit final : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;

  // What the field shows now.
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect TextArea() const;
};

}  // namespace orvane
