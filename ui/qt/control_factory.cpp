#include "ui/qt/control_factory.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>
#include <utility>
#include <vector>

#include "ui/led_slots.h"
#include "ui/qt/artwork.h"
#include "ui/qt/caption_on_frame_style.h"
#include "ui/qt/coloured_edit.h"
#include "ui/qt/drop_down_combo.h"
#include "ui/qt/eliding_line_edit.h"
#include "ui/qt/led_widget.h"

namespace orvane {

namespace {

constexpr int kSemiBold = 600;

QString LedName(int id) {
  for (const LedSlot& slot : kLedSlots) {
    if (slot.control != id) continue;
    QString name = QString::fromUtf8(slot.row.data(), static_cast<qsizetype>(slot.row.size()));
    if (!slot.column.empty()) {
      name +=
          ' ' + QString::fromUtf8(slot.column.data(), static_cast<qsizetype>(slot.column.size()));
    }
    return name;
  }
  return {};
}

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QWidget* Create(const ControlTemplate& control, PanelControls& controls, QWidget& client) {
  const QString caption = Text(control.caption);
  switch (control.kind) {
    case ControlKind::kBitmap: {
      auto* logo = new QLabel(&client);
      logo->setPixmap(QPixmap::fromImage(PaintLogo()));
      return logo;
    }
    case ControlKind::kLabel:
      return new QLabel(caption, &client);
    case ControlKind::kCombo: {
      auto* combo = new DropDownCombo(&client);
      combo->setLineEdit(new ElidingLineEdit(combo));
      combo->setInsertPolicy(QComboBox::NoInsert);
      // A long device path is elided in the box; the tooltip shows it whole.
      QObject::connect(combo, &QComboBox::currentTextChanged, combo,
                       [combo](const QString& text) { combo->setToolTip(text); });
      return combo;
    }
    case ControlKind::kButton: {
      auto* button = new QPushButton(caption, &client);
      button->setAutoDefault(false);
      return button;
    }
    case ControlKind::kGroupBox:
      return new QGroupBox(caption, &client);
    case ControlKind::kLed: {
      auto* led = new CLed(&client, LedName(control.id));
      controls.leds[control.id] = led;
      return led;
    }
    case ControlKind::kCheckBox:
      return new QCheckBox(caption, &client);
    case ControlKind::kEdit: {
      auto* edit = new ColouredEdit(&client);
      if (control.style & kCentred) edit->setAlignment(Qt::AlignCenter);
      edit->setReadOnly(control.style & kReadOnly);
      controls.edits[control.id] = edit;
      return edit;
    }
  }
  return nullptr;
}

// A static bitmap takes its picture's size, and a combo box's height in the template counts
// its drop-down list, which the toolkit sizes by itself. A label is never narrower than its
// text: the template's widths were measured in another font.
QRect Geometry(const ControlTemplate& control, DialogBaseUnits base, const QWidget& widget) {
  QRect rect(HorizontalPixels(control.x, base), VerticalPixels(control.y, base),
             HorizontalPixels(control.width, base), VerticalPixels(control.height, base));
  if (control.kind == ControlKind::kBitmap) rect.setSize({kLogoWidth, kLogoHeight});
  if (control.kind == ControlKind::kCombo) rect.setHeight(widget.sizeHint().height());
  if (control.kind == ControlKind::kLabel) {
    rect.setWidth(std::max(rect.width(), widget.sizeHint().width()));
  }
  return rect;
}

}  // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  return BaseUnitsFromFont(metrics.horizontalAdvance(QStringLiteral(
                               "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")),
                           metrics.height());
}

// The captions were drawn in Arial Black at a small size, legible because that face is so
// heavy; a bold fallback of an ordinary face needs the dialog font's own size to stay legible.
QFont GroupBoxFont(const QFont& dialog_font) {
  QFont font = dialog_font;
  if (QFontDatabase::hasFamily(QStringLiteral("Arial Black"))) {
    font.setFamily(QStringLiteral("Arial Black"));
  }
  font.setWeight(QFont::Weight(kSemiBold));
  return font;
}

PanelControls BuildControls(const DialogTemplate& dialog, DialogBaseUnits base, QWidget& client) {
  PanelControls controls;
  // A label may come before or after the control it names.
  std::vector<std::pair<QLabel*, int>> captions;
  for (const ControlTemplate& control : dialog.controls) {
    QWidget* widget = Create(control, controls, client);
    if (const int labelled = LabelledControl(control); labelled != kUnnumbered) {
      captions.emplace_back(static_cast<QLabel*>(widget), labelled);
    }
    widget->setGeometry(Geometry(control, base, *widget));
    if (control.kind != ControlKind::kLed) widget->setAccessibleName(Text(AccessibleName(control)));
    widget->setFocusPolicy(control.style & kTabStop ? Qt::StrongFocus : Qt::NoFocus);
    if (control.style & kHidden) widget->hide();
    widget->lower();
    if (control.id == kUnnumbered) continue;
    widget->setObjectName(QString::number(control.id));
    controls.widgets[control.id] = widget;
  }
  for (const auto& [label, id] : captions) label->setBuddy(controls.widgets.at(id));
  // Made after the group boxes, so that it goes after them, as the client's last child.
  auto* group_style = new CaptionOnFrameStyle;
  group_style->setParent(&client);
  for (QGroupBox* group : client.findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
    group->setStyle(group_style);
  }
  return controls;
}

}  // namespace orvane
