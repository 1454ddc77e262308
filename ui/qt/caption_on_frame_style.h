#pragma once

#include <QProxyStyle>

namespace orvane {

// Draws a group box as the dialog template expects it: the caption sits on the frame's top
// line, which is broken behind it, instead of above the frame. The template places the first
// controls of a group just below the caption, inside the frame only when the line runs through
// the caption.
class CaptionOnFrameStyle final : public QProxyStyle {
 public:
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override;
};

}  // namespace orvane
