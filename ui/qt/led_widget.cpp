#include "ui/qt/led_widget.h"

#include <QEvent>
#include <QPainter>

#include "ui/led_strip.h"

namespace orvane {

namespace {

constexpr std::uintptr_t kLedTimerId = 1;

// The strip as an indexed picture whose key colour is fully transparent, so that drawing a
// cell leaves the pixels outside the lamp untouched. Built once; the LEDs share it.
QImage BuildStripImage() {
  const LedStrip strip;
  QImage image(LedStrip::kWidth, LedStrip::kHeight, QImage::Format_Indexed8);
  QList<QRgb> colours;
  for (Rgb colour : kLedPalette) colours.push_back(0xFF000000u | colour);
  colours[LedStrip::kTransparentIndex] = qRgba(255, 0, 255, 0);
  image.setColorTable(colours);
  for (int y = 0; y < LedStrip::kHeight; ++y) {
    uchar* line = image.scanLine(y);
    for (int x = 0; x < LedStrip::kWidth; ++x) line[x] = strip.IndexAt(x, y);
  }
  return image;
}

const QImage& StripImage() {
  static const QImage image = BuildStripImage();
  return image;
}

QString ModeDescription(int mode) {
  switch (mode) {
    case LED_LIT:
      return QStringLiteral("lit");
    case LED_GREY:
      return QStringLiteral("grey");
    default:
      return QStringLiteral("dark");
  }
}

}  // namespace

CLed::CLed(QWidget* parent, const QString& accessible_name)
    : QWidget(parent), m_bitmap(StripImage()) {
  setAccessibleName(accessible_name);
  setAccessibleDescription(ModeDescription(m_nMode));
}

void CLed::SetAppearance(int color, int mode, int shape) {
  m_nColor = color;
  m_nMode = mode;
  m_nShape = shape;
  DrawNow();
}

void CLed::OnTimer(std::uintptr_t timer_id) {
  if (timer_id != kLedTimerId) return;
  m_nMode = LED_DARK;
  DrawNow();
  m_nTimerId = 0;
}

// Until the LED holds a copy of what lies behind it, it is drawn like any transparent widget,
// over what the toolkit has just drawn behind it; the copy is taken once the window has been
// drawn, so that it does not delay the window's first frame.
void CLed::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!background_.isNull()) {
    painter.drawPixmap(0, 0, background_);
  } else if (!background_due_ && isVisible()) {
    background_due_ = true;
    QMetaObject::invokeMethod(
        this, [this] { TakeBackground(); }, Qt::QueuedConnection);
  }
  PaintLed(painter, m_nColor, m_nMode, m_nShape);
}

void CLed::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
    DropBackground();
  }
  QWidget::changeEvent(event);
}

void CLed::moveEvent(QMoveEvent* event) {
  DropBackground();
  QWidget::moveEvent(event);
}

void CLed::resizeEvent(QResizeEvent* event) {
  DropBackground();
  QWidget::resizeEvent(event);
}

void CLed::DropBackground() {
  background_ = QPixmap();
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// The LED itself is left out of the drawing: the parent draws its background and itself, then
// each sibling beneath the LED (children come in stacking order, lowest first) draws its share.
// Only a shown LED has a place to copy; one that is not yet shown waits for its first paint.
void CLed::TakeBackground() {
  background_due_ = false;
  QWidget* parent = parentWidget();
  if (!background_.isNull() || parent == nullptr || !isVisible()) return;
  const QRect box = geometry();
  QPixmap background(box.size() * devicePixelRatio());
  background.setDevicePixelRatio(devicePixelRatio());
  parent->render(&background, QPoint(), QRegion(box), QWidget::DrawWindowBackground);
  for (QObject* child : parent->children()) {
    if (child == this) break;
    auto* sibling = qobject_cast<QWidget*>(child);
    if (sibling == nullptr || sibling->isWindow() || sibling->isHidden()) continue;
    const QRect overlap = sibling->geometry() & box;
    if (overlap.isEmpty()) continue;
    sibling->render(&background, overlap.topLeft() - box.topLeft(),
                    QRegion(overlap.translated(-sibling->pos())), QWidget::DrawChildren);
  }
  background_ = background;
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CLed::PaintLed(QPainter& painter, int color, int mode, int shape) {
  const PixelPoint at = CellPlacement(width(), height());
  const PixelPoint cell = StripCell(color, mode, shape);
  painter.drawImage(QPoint(at.x, at.y), m_bitmap,
                    QRect(cell.x, cell.y, LedStrip::kCellSize, LedStrip::kCellSize));
}

// repaint(), not update(): the change must reach the screen before a blocking exchange ends.
void CLed::DrawNow() {
  setAccessibleDescription(ModeDescription(m_nMode));
  TakeBackground();
  repaint();
}

}  // namespace orvane
