#include "ui/qt/artwork.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetricsF>

namespace orvane {
namespace {

qreal NameWidthAt(QFont name, int pixels) {
  name.setPixelSize(pixels);
  return QFontMetricsF(name).horizontalAdvance(QStringLiteral("ORVANE"));
}

// The size is worked out from one measurement at the size the default face fits at, so faces
// wider and narrower than that one show whether the estimate overshoots or falls short.
TEST(LogoNameTest, FitsBesideTheLampAtTheLargestSizeThatFitsInAnyFace) {
  int faces = 0;
  for (const char* family :
       {"", "DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif", "DejaVu Sans Condensed"}) {
    QFont face;
    if (*family != '\0') {
      if (!QFontDatabase::hasFamily(QString::fromLatin1(family))) continue;
      face.setFamily(QString::fromLatin1(family));
    }
    ++faces;
    SCOPED_TRACE(family);
    const QFont name = LogoNameFont(face);
    const int pixels = name.pixelSize();
    EXPECT_TRUE(name.bold());
    EXPECT_LE(NameWidthAt(name, pixels), kLogoNameRoom);
    if (pixels < 36) {
      EXPECT_GT(NameWidthAt(name, pixels + 1), kLogoNameRoom) << pixels;
    }
  }
  EXPECT_GE(faces, 1);
}

}  // namespace
}  // namespace orvane
