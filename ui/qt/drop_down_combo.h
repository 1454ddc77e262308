#pragma once

#include <QComboBox>
#include <QStyledItemDelegate>

namespace orvane {

// The role of a row's description (a port's USB product name or driver): shown beside the
// row's text in the drop-down, while the text itself, which the edit field shows, stays as it is.
inline constexpr int kItemDescriptionRole = Qt::UserRole;

// The panel's combo box: says when its drop-down is about to open, so that the rows can be
// brought up to date first.
class DropDownCombo final : public QComboBox {
  Q_OBJECT

 public:
  explicit DropDownCombo(QWidget* parent);

  void showPopup() override;

 signals:
  void aboutToDropDown();
};

// Paints a row as usual, with its description after the text in the placeholder colour.
class DescribedItemDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace orvane
