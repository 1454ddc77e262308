#include "ui/qt/coloured_edit.h"

namespace orvane {

namespace {

QColor FromRgb(Rgb rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

QPalette ColouredEdit::WantedPalette() {
  QPalette wanted = default_palette_;
  if (!source_ || !isEnabled() || isReadOnly()) return wanted;
  if (const std::optional<ControlColours> colours = source_()) {
    wanted.setColor(QPalette::Base, FromRgb(colours->background));
    wanted.setColor(QPalette::Text, FromRgb(colours->text));
  }
  return wanted;
}

// The palette is only replaced when it differs, so the repaint that a palette change asks
// for finds nothing to change and the drawing settles.
void ColouredEdit::paintEvent(QPaintEvent* event) {
  const QPalette wanted = WantedPalette();
  if (wanted != palette()) setPalette(wanted);
  QLineEdit::paintEvent(event);
}

}  // namespace orvane
