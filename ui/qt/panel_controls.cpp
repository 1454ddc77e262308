// The window operations on the dialog's controls, addressed by control number. An unknown
// number does nothing and reads as empty, as the window manager does with a missing control.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

#include "ui/qt/drop_down_combo.h"
#include "ui/qt/led_widget.h"
#include "ui/qt/panel_dialog.h"

namespace orvane {

namespace {

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

// The list widens its drop-down to the longest entry with its description: the box is
// narrow, and device paths such as /dev/serial/by-id/... would otherwise be cut in the middle.
void FitDropDown(QComboBox& combo) {
  QAbstractItemView* popup = combo.view();
  popup->setTextElideMode(Qt::ElideNone);
  popup->setMinimumWidth(popup->sizeHintForColumn(0) + 2 * popup->frameWidth() +
                         combo.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

// The toolkit selects the first entry put into an empty list; the panel's lists start with
// no selection until the program picks one.
template <typename Fill>
void KeepNoSelection(QComboBox& combo, Fill&& fill) {
  const bool none_selected = combo.currentIndex() < 0;
  fill();
  if (none_selected) combo.setCurrentIndex(-1);
  FitDropDown(combo);
}

}  // namespace

void PanelDialog::EnableControl(int id, bool enable) {
  QWidget* widget = Control(id);
  if (widget == nullptr) return;
  QWidget* focused = focusWidget();
  if (!enable && focused != nullptr && (focused == widget || widget->isAncestorOf(focused))) {
    focus_sink_->Park(id, *widget, *focused);
  }
  widget->setEnabled(enable);
  if (enable) focus_sink_->Unpark(id);
}

bool PanelDialog::IsDisabled(int id) {
  const QWidget* widget = Control(id);
  return widget != nullptr && !widget->isEnabled();
}

void PanelDialog::ShowControl(int id, bool show) {
  if (QWidget* widget = Control(id)) widget->setVisible(show);
}

// An edit box tells the controller about every text it is given, also an unchanged one, the
// way a typed change is told.
void PanelDialog::SetText(int id, const std::string& text) {
  QWidget* widget = Control(id);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(ToQt(text));
    loop_.Run(LoopContract::Origin::kNested, [this, id] { loop_.Events().OnEditChange(id); });
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(ToQt(text));
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(ToQt(text));
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    combo->setEditText(ToQt(text));
  }
}

std::string PanelDialog::GetText(int id) {
  QWidget* widget = Control(id);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text().toStdString();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text().toStdString();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText().toStdString();
  return {};
}

void PanelDialog::ComboResetContent(int id) {
  if (auto* combo = qobject_cast<QComboBox*>(Control(id))) combo->clear();
}

void PanelDialog::ComboAddString(int id, const std::string& text) {
  if (auto* combo = qobject_cast<QComboBox*>(Control(id))) {
    KeepNoSelection(*combo, [&] { combo->addItem(ToQt(text)); });
  }
}

// Index -1 appends.
void PanelDialog::ComboInsertString(int id, int index, const std::string& text) {
  if (auto* combo = qobject_cast<QComboBox*>(Control(id))) {
    KeepNoSelection(*combo,
                    [&] { combo->insertItem(index < 0 ? combo->count() : index, ToQt(text)); });
  }
}

void PanelDialog::ComboSetItemDescription(int id, int index, const std::string& description) {
  auto* combo = qobject_cast<QComboBox*>(Control(id));
  if (combo == nullptr || index < 0 || index >= combo->count()) return;
  combo->setItemData(index, ToQt(description), kItemDescriptionRole);
  // Read out with the row by screen readers, which read the row's text alone otherwise.
  combo->setItemData(index, ToQt(description), Qt::AccessibleDescriptionRole);
  FitDropDown(*combo);
}

int PanelDialog::ComboGetCount(int id) {
  const auto* combo = qobject_cast<QComboBox*>(Control(id));
  return combo == nullptr ? 0 : combo->count();
}

int PanelDialog::ComboGetCurSel(int id) {
  const auto* combo = qobject_cast<QComboBox*>(Control(id));
  return combo == nullptr ? -1 : combo->currentIndex();
}

// An index outside the list leaves nothing selected.
void PanelDialog::ComboSetCurSel(int id, int index) {
  auto* combo = qobject_cast<QComboBox*>(Control(id));
  if (combo == nullptr) return;
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

bool PanelDialog::IsChecked(int id) {
  const auto* button = qobject_cast<QAbstractButton*>(Control(id));
  return button != nullptr && button->isChecked();
}

void PanelDialog::SetChecked(int id, bool checked) {
  if (auto* button = qobject_cast<QAbstractButton*>(Control(id))) button->setChecked(checked);
}

void PanelDialog::SetLedAppearance(int control, LedAppearance appearance) {
  const auto found = controls_.leds.find(control);
  if (found == controls_.leds.end()) return;
  found->second->SetAppearance(appearance.color, appearance.mode, appearance.shape);
}

LedAppearance PanelDialog::GetLedAppearance(int control) {
  const auto found = controls_.leds.find(control);
  return found == controls_.leds.end() ? LedAppearance{} : found->second->Appearance();
}

// Drawn now, not at the next paint: the thread may be about to block in an exchange.
void PanelDialog::RedrawControl(int id) {
  if (QWidget* widget = Control(id)) widget->repaint();
}

}  // namespace orvane
