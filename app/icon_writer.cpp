// Writes the panel's icon as PNG files in the icon theme layout, for installation:
// DIR/hicolor/NxN/apps/orvanegui.png. The pictures come from the code that paints the
// window's icon at run time, so the two never differ.
#include <QDir>
#include <QImage>
#include <cstdio>

#include "ui/qt/artwork.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orvane-icon-writer DIR\n");
    return 64;
  }
  for (int size : {16, 24, 32, 48, 256}) {
    const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(argv[1]).arg(size);
    if (!QDir().mkpath(folder) ||
        !orvane::PaintIcon(size).save(folder + QStringLiteral("/orvanegui.png"))) {
      std::fprintf(stderr, "orvane-icon-writer: cannot write into %s\n", qPrintable(folder));
      return 1;
    }
  }
  return 0;
}
