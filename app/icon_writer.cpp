// Writes the panel's pictures for installation and for the Windows build's resources:
// DIR/hicolor/NxN/apps/orvanegui.png in the icon theme layout, DIR/orvanegui.ico (every size
// in one icon file) and DIR/orvane_logo.bmp (the dialog's logo). The pictures come from the
// code that paints the window's icon and logo at run time, so the shells never differ.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QtEndian>
#include <cstdio>
#include <vector>

#include "ui/qt/artwork.h"

namespace {

constexpr int kPngSizes[] = {16, 24, 32, 48, 256};
// The icon file's images: the small ones as 32-bit bitmaps, which every version of the system
// reads, the 256 px one compressed, as the system reads it since Vista.
constexpr int kIcoSizes[] = {16, 24, 32, 48, 256};
constexpr int kLargestBitmapIcon = 48;

void Append16(QByteArray& out, quint16 value) {
  const quint16 little = qToLittleEndian(value);
  out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

void Append32(QByteArray& out, quint32 value) {
  const quint32 little = qToLittleEndian(value);
  out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

// A device-independent bitmap as an icon file holds it: the header counts the colour picture
// and the mask below it, rows run bottom-up, and the mask (unused beside the alpha) is clear.
QByteArray IconBitmap(const QImage& image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  const int size = argb.width();
  const int mask_row = ((size + 31) / 32) * 4;
  QByteArray out;
  Append32(out, 40);
  Append32(out, static_cast<quint32>(size));
  Append32(out, static_cast<quint32>(2 * size));
  Append16(out, 1);
  Append16(out, 32);
  Append32(out, 0);  // uncompressed
  Append32(out, static_cast<quint32>(size * size * 4 + mask_row * size));
  for (int i = 0; i < 4; ++i) Append32(out, 0);
  for (int y = size - 1; y >= 0; --y) {
    const auto* line = reinterpret_cast<const quint32*>(argb.constScanLine(y));
    for (int x = 0; x < size; ++x) Append32(out, line[x]);  // B, G, R, A in memory
  }
  out.append(QByteArray(mask_row * size, '\0'));
  return out;
}

QByteArray IconImage(int size) {
  const QImage image = orvane::PaintIcon(size);
  if (size <= kLargestBitmapIcon) return IconBitmap(image);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

QByteArray IconFile() {
  std::vector<QByteArray> images;
  for (int size : kIcoSizes) images.push_back(IconImage(size));
  QByteArray out;
  Append16(out, 0);
  Append16(out, 1);  // an icon, not a cursor
  Append16(out, static_cast<quint16>(images.size()));
  quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int size = kIcoSizes[i];
    out.append(static_cast<char>(size >= 256 ? 0 : size));  // 0 means 256
    out.append(static_cast<char>(size >= 256 ? 0 : size));
    out.append('\0');  // no palette
    out.append('\0');
    Append16(out, 1);
    Append16(out, 32);
    Append32(out, static_cast<quint32>(images[i].size()));
    Append32(out, offset);
    offset += static_cast<quint32>(images[i].size());
  }
  for (const QByteArray& image : images) out.append(image);
  return out;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int CannotWrite(const QString& path) {
  std::fprintf(stderr, "orvane-icon-writer: cannot write %s\n", qPrintable(path));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orvane-icon-writer DIR\n");
    return 64;
  }
  // The logo's text needs the toolkit's fonts, not a screen: the build host may have none.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QString dir = QString::fromLocal8Bit(argv[1]);
  for (int size : kPngSizes) {
    const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(dir).arg(size);
    const QString path = folder + QStringLiteral("/orvanegui.png");
    if (!QDir().mkpath(folder) || !orvane::PaintIcon(size).save(path)) return CannotWrite(path);
  }
  const QString icon = dir + QStringLiteral("/orvanegui.ico");
  if (!WriteFile(icon, IconFile())) return CannotWrite(icon);
  // 24 bits per pixel, as the dialog's static bitmap takes it.
  const QString logo = dir + QStringLiteral("/orvane_logo.bmp");
  if (!orvane::PaintLogo().convertToFormat(QImage::Format_RGB888).save(logo, "BMP")) {
    return CannotWrite(logo);
  }
  return 0;
}
