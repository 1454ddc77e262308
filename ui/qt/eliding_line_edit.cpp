/*
 * Shows a line edit's text elided in the middle when the edit lacks focus and the text is too
 * wide; the edit itself keeps the full text. With focus, it draws as a plain QLineEdit.
 */
#include "ui/qt/eliding_line_edit.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace orvane {

namespace {

// The room QLineEdit leaves on either side of its text.
constexpr int kTextMargin = 2;

}  // namespace

QRect ElidingLineEdit::TextArea() const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
  return contents.marginsRemoved(textMargins()).adjusted(kTextMargin, 0, -kTextMargin, 0);
}

QString ElidingLineEdit::ShownText() const {
  if (hasFocus()) return text();
  return fontMetrics().elidedText(text(), Qt::ElideMiddle, TextArea().width());
}

void ElidingLineEdit::paintEvent(QPaintEvent* event) {
  const QString shown = ShownText();
  // When nothing is elided, the base class draws, so the cursor and selection behave as usual.
  // Otherwise only the frame and the shortened text are drawn.
  if (shown == text()) {
    QLineEdit::paintEvent(event);
    return;
  }
  QPainter painter(this);
  QStyleOptionFrame option;
  initStyleOption(&option);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
  painter.drawText(TextArea(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

}  // namespace orvane
