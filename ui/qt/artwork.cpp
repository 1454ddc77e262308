#include "ui/qt/artwork.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

namespace orvane {

namespace {

constexpr QColor kTile{22, 38, 66};
constexpr QColor kTileLight{44, 72, 116};
constexpr QColor kLampCore{255, 246, 200};
constexpr QColor kLampGlow{255, 176, 32};
constexpr QColor kLampRim{196, 112, 0};
// The sizes window managers draw a window's icon at. The toolkit converts and sends every size
// to the X server twice as a window is created, so a 256 px picture would cost more at start
// than all the rest of the icon; the desktop takes its large icons from the installed theme.
constexpr int kIconSizes[] = {16, 24, 32, 48};
constexpr int kLargestNamePixels = 36;
constexpr int kSmallestNamePixels = 8;
// Where the name fits in DejaVu Sans Bold, the bold sans-serif face Debian and many other
// systems give by default.
constexpr int kUsualNamePixels = 29;
constexpr qreal kNameSpacing = 1;
constexpr QRectF kNameBox(76, 6, kLogoNameRoom, 44);

// A lamp seen from the front: a glowing disc with short rays around it, centred in `box`.
void PaintLamp(QPainter& painter, const QRectF& box) {
  const QPointF centre = box.center();
  const qreal radius = box.width() * 0.26;
  QPen ray(kLampGlow, std::max<qreal>(1.0, box.width() * 0.06), Qt::SolidLine, Qt::RoundCap);
  painter.setPen(ray);
  for (int i = 0; i < 8; ++i) {
    const qreal angle = i * std::numbers::pi / 4;
    const QPointF direction(std::cos(angle), std::sin(angle));
    painter.drawLine(centre + direction * radius * 1.35, centre + direction * radius * 1.85);
  }
  QRadialGradient glow(centre - QPointF(radius, radius) * 0.3, radius * 1.3);
  glow.setColorAt(0.0, kLampCore);
  glow.setColorAt(0.55, kLampGlow);
  glow.setColorAt(1.0, kLampRim);
  painter.setPen(QPen(kLampRim, std::max<qreal>(1.0, box.width() * 0.02)));
  painter.setBrush(glow);
  painter.drawEllipse(centre, radius, radius);
}

QString NameText() { return QStringLiteral("ORVANE"); }

qreal NameWidth(QFont font, int pixels) {
  font.setPixelSize(pixels);
  return QFontMetricsF(font).horizontalAdvance(NameText());
}

// The largest size at which the name fits beside the lamp in whatever face is installed. The
// width grows in proportion to the size but for the fixed letter spacing, so one measurement
// gives the size; it is taken at the size the usual face fits at, so that in that face no
// other size is ever loaded. Any other size is measured again before it is drawn, and taken
// down should hinting have widened it.
int FittingPixels(const QFont& font) {
  const qreal usual = NameWidth(font, kUsualNamePixels);
  const qreal spacing = kNameSpacing * NameText().size();
  int pixels = std::min(
      kLargestNamePixels,
      static_cast<int>(kUsualNamePixels * (kNameBox.width() - spacing) / (usual - spacing)));
  if (pixels == kUsualNamePixels) return pixels;
  while (pixels > kSmallestNamePixels && NameWidth(font, pixels) > kNameBox.width()) --pixels;
  return std::max(pixels, kSmallestNamePixels);
}

QFont BoldName(QFont face) {
  face.setBold(true);
  face.setLetterSpacing(QFont::AbsoluteSpacing, kNameSpacing);
  return face;
}

// In the default face, sized once per run: measuring a face at many sizes is slow.
QFont NameFont() {
  QFont name = BoldName(QFont());
  static const int pixels = FittingPixels(name);
  name.setPixelSize(pixels);
  return name;
}

}  // namespace

QImage PaintIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal corner = size * 0.18;
  QLinearGradient tile(0, 0, 0, size);
  tile.setColorAt(0.0, kTileLight);
  tile.setColorAt(1.0, kTile);
  painter.setPen(Qt::NoPen);
  painter.setBrush(tile);
  painter.drawRoundedRect(QRectF(0, 0, size, size), corner, corner);
  PaintLamp(painter, QRectF(0, 0, size, size));
  return image;
}

QIcon OrvaneIcon() {
  QIcon icon;
  for (int size : kIconSizes) icon.addPixmap(QPixmap::fromImage(PaintIcon(size)));
  return icon;
}

QFont LogoNameFont(const QFont& face) {
  QFont name = BoldName(face);
  name.setPixelSize(FittingPixels(name));
  return name;
}

QImage PaintLogo() {
  QImage image(kLogoWidth, kLogoHeight, QImage::Format_RGB888);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QLinearGradient panel(0, 0, kLogoWidth, kLogoHeight);
  panel.setColorAt(0.0, kTileLight);
  panel.setColorAt(1.0, kTile);
  painter.fillRect(image.rect(), panel);
  PaintLamp(painter, QRectF(4, 4, 70, 70));

  painter.setFont(NameFont());
  painter.setPen(Qt::white);
  painter.drawText(kNameBox, Qt::AlignLeft | Qt::AlignVCenter, NameText());

  QFont tagline = painter.font();
  tagline.setBold(false);
  tagline.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
  tagline.setPixelSize(11);
  painter.setFont(tagline);
  painter.setPen(QColor(255, 210, 140));
  painter.drawText(QRectF(78, 50, kLogoWidth - 82, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Illumination Systems"));
  return image;
}

}  // namespace orvane
