/*
 * Draws the program's artwork with QPainter: an icon tile and a wider logo, both built around the
 * same lamp drawing. PaintIcon fills a rounded square with a vertical gradient and centres the
 * lamp in it. OrvaneIcon renders that tile once per entry of kIconSizes and collects the results
 * in one QIcon. PaintLogo fills a diagonal gradient, puts the lamp in a 70-pixel square at the
 * left, and writes the name and a tagline beside it.
 */
#include "ui/artwork.h"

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
// One pixmap per size, so QIcon can pick a drawn size instead of scaling a single image.
constexpr int kIconSizes[] = {16, 24, 32, 48, 256};
// The name's starting pixel size; the fitting loop in PaintLogo only shrinks from here.
constexpr int kLargestNamePixels = 36;

// A lamp seen from the front: a glowing disc with short rays around it, centred in `box`.
void PaintLamp(QPainter& painter, const QRectF& box) {
  const QPointF centre = box.center();
  // Rays run from 1.35 to 1.85 radii. For a 32-pixel box the radius is 8.32, so rays span about
  // 11.2 to 15.4 pixels from the centre at 16, ending about 0.6 pixels inside the edge.
  const qreal radius = box.width() * 0.26;
  // The floor of 1 keeps rays visible at 16 pixels, where 16 * 0.06 gives only 0.96.
  QPen ray(kLampGlow, std::max<qreal>(1.0, box.width() * 0.06), Qt::SolidLine, Qt::RoundCap);
  painter.setPen(ray);
  for (int i = 0; i < 8; ++i) {
    // Eight rays, one every 45 degrees.
    const qreal angle = i * std::numbers::pi / 4;
    const QPointF direction(std::cos(angle), std::sin(angle));
    painter.drawLine(centre + direction * radius * 1.35, centre + direction * radius * 1.85);
  }
  // The gradient's centre is moved up and left by 0.3 radii, so the core colour sits off the
  // disc's centre.
  QRadialGradient glow(centre - QPointF(radius, radius) * 0.3, radius * 1.3);
  glow.setColorAt(0.0, kLampCore);
  glow.setColorAt(0.55, kLampGlow);
  glow.setColorAt(1.0, kLampRim);
  painter.setPen(QPen(kLampRim, std::max<qreal>(1.0, box.width() * 0.02)));
  painter.setBrush(glow);
  painter.drawEllipse(centre, radius, radius);
}

}  // namespace

QImage PaintIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // With an alpha format, the transparent fill keeps the four corners outside the rounded tile
  // clear.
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

QImage PaintLogo() {
  // RGB888 has no alpha; fillRect below covers every pixel, so no clearing fill is needed.
  QImage image(kLogoWidth, kLogoHeight, QImage::Format_RGB888);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QLinearGradient panel(0, 0, kLogoWidth, kLogoHeight);
  panel.setColorAt(0.0, kTileLight);
  panel.setColorAt(1.0, kTile);
  painter.fillRect(image.rect(), panel);
  PaintLamp(painter, QRectF(4, 4, 70, 70));

  // The name as large as the space beside the lamp allows in whatever face is installed.
  const QRectF name_box(76, 6, kLogoWidth - 82, 44);
  const QString name_text = QStringLiteral("ORVANE");
  QFont name = painter.font();
  name.setBold(true);
  name.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  int pixels = kLargestNamePixels;
  name.setPixelSize(pixels);
  // Shrinks one pixel at a time while the name is wider than its box. It stops at 8 even if the
  // name still does not fit.
  while (pixels > 8 && QFontMetricsF(name).horizontalAdvance(name_text) > name_box.width()) {
    name.setPixelSize(--pixels);
  }
  painter.setFont(name);
  painter.setPen(Qt::white);
  painter.drawText(name_box, Qt::AlignLeft | Qt::AlignVCenter, name_text);

  // Starts from the name's font, so the tagline keeps the same family and is only unbolded and
  // resized.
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
