/*
 * Builds the About box from the shared template. Every position and size there is in dialog units
 * and becomes pixels through the base units passed in, so the box scales with the dialog font.
 */
#include "ui/qt/about_box.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "ui/about_box_template.h"
#include "ui/qt/artwork.h"

namespace orvane {

namespace {

// Converts x and width with the horizontal unit, and y and height with the vertical one.
QRect ToPixels(AboutBoxPlace at, DialogBaseUnits base) {
  return {HorizontalPixels(at.x, base), VerticalPixels(at.y, base),
          HorizontalPixels(at.width, base), VerticalPixels(at.height, base)};
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* owner, DialogBaseUnits base) : QDialog(owner) {
  setWindowTitle(QString::fromUtf8(kAboutBoxCaption.data(), qsizetype(kAboutBoxCaption.size())));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(HorizontalPixels(kAboutBoxWidth, base), VerticalPixels(kAboutBoxHeight, base));

  auto* icon = new QLabel(this);
  const QRect icon_box = ToPixels(kAboutBoxIcon, base);
  // The icon is painted square, at the smaller side of its box, so it fits the box without
  // stretching.
  icon->setPixmap(QPixmap::fromImage(PaintIcon(std::min(icon_box.width(), icon_box.height()))));
  icon->setGeometry(icon_box);

  for (const AboutBoxLine& line : kAboutBoxLines) {
    auto* label =
        new QLabel(QString::fromUtf8(line.text.data(), qsizetype(line.text.size())), this);
    // Plain text, so no template line is ever read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(ToPixels(line.place, base));
  }

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  ok->setGeometry(ToPixels(kAboutBoxOk, base));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace orvane
