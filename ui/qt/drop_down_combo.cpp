/*
 * Gives the panel's combo box a signal just before its drop-down opens, and a delegate that draws
 * each row's optional description after its text. paint and sizeHint measure the same way: the
 * text's advance, then a gap of two average characters, then the description. That way the list is
 * wide enough for what paint draws.
 */
#include "ui/qt/drop_down_combo.h"

#include <QApplication>
#include <QPainter>

namespace orvane {

namespace {

// Between a row's text and its description, in multiples of the font's average character.
constexpr int kGapChars = 2;

int Gap(const QFontMetrics& metrics) { return kGapChars * metrics.averageCharWidth(); }

}  // namespace

DropDownCombo::DropDownCombo(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new DescribedItemDelegate(this));
}

void DropDownCombo::showPopup() {
  // Emitted before the base class opens the list, so a receiver that refills the rows does so
  // before they are shown.
  emit aboutToDropDown();
  QComboBox::showPopup();
}

void DescribedItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  const QString description = index.data(kItemDescriptionRole).toString();
  if (description.isEmpty()) return;
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  const QStyle* style = item.widget != nullptr ? item.widget->style() : QApplication::style();
  const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
  // The description starts after the text's own advance plus the gap. Whatever does not fit in the
  // rest of the row is elided at the right.
  const QRect beside =
      text.adjusted(item.fontMetrics.horizontalAdvance(item.text) + Gap(item.fontMetrics), 0, 0, 0);
  const bool selected = (item.state & QStyle::State_Selected) != 0;
  painter->save();
  painter->setPen(
      item.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
  painter->setFont(item.font);
  painter->drawText(beside, Qt::AlignLeft | Qt::AlignVCenter,
                    item.fontMetrics.elidedText(description, Qt::ElideRight, beside.width()));
  painter->restore();
}

QSize DescribedItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  const QString description = index.data(kItemDescriptionRole).toString();
  if (!description.isEmpty()) {
    size.rwidth() += Gap(option.fontMetrics) + option.fontMetrics.horizontalAdvance(description);
  }
  return size;
}

}  // namespace orvane
