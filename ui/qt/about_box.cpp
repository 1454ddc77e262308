#include "ui/qt/about_box.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "ui/qt/artwork.h"

namespace orvane {

namespace {

struct Placement {
  int x;
  int y;
  int width;
  int height;
};

constexpr int kWidth = 170;
constexpr int kHeight = 62;
constexpr Placement kIcon = {14, 14, 21, 20};
constexpr Placement kTitle = {42, 14, 114, 8};
constexpr Placement kLine = {42, 26, 114, 8};
constexpr Placement kOk = {113, 41, 50, 14};

QRect ToPixels(Placement at, DialogBaseUnits base) {
  return {HorizontalPixels(at.x, base), VerticalPixels(at.y, base),
          HorizontalPixels(at.width, base), VerticalPixels(at.height, base)};
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* owner, DialogBaseUnits base) : QDialog(owner) {
  setWindowTitle(QStringLiteral("About OrvaneGUIV2"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(HorizontalPixels(kWidth, base), VerticalPixels(kHeight, base));

  auto* icon = new QLabel(this);
  const QRect icon_box = ToPixels(kIcon, base);
  icon->setPixmap(QPixmap::fromImage(PaintIcon(std::min(icon_box.width(), icon_box.height()))));
  icon->setGeometry(icon_box);

  auto* title = new QLabel(QStringLiteral("OrvaneGUIV2, Version 1.0"), this);
  title->setTextFormat(Qt::PlainText);
  title->setGeometry(ToPixels(kTitle, base));

  auto* line = new QLabel(QStringLiteral("Illumination unit control"), this);
  line->setGeometry(ToPixels(kLine, base));

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  ok->setGeometry(ToPixels(kOk, base));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace orvane
