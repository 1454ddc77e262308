#include "ui/qt/caption_on_frame_style.h"

#include <QPainter>
#include <QRegion>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>

namespace orvane {

namespace {

// The caption starts this far in from the frame's left edge, so the line shows before it.
constexpr int kCaptionIndent = 6;
// The line stops this far short of the caption on either side.
constexpr int kCaptionGap = 2;

}  // namespace

QRect CaptionOnFrameStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                          SubControl sub, const QWidget* widget) const {
  if (control != CC_GroupBox) return QProxyStyle::subControlRect(control, option, sub, widget);
  const QRect label = QProxyStyle::subControlRect(control, option, SC_GroupBoxLabel, widget);
  switch (sub) {
    case SC_GroupBoxLabel:
      return label.translated(kCaptionIndent, 0);
    case SC_GroupBoxFrame:
      // Through the middle of the caption's line of text, which is drawn at the top of its
      // rectangle.
      return option->rect.adjusted(
          0, label.top() + option->fontMetrics.height() / 2 - option->rect.top(), 0, 0);
    default:
      return QProxyStyle::subControlRect(control, option, sub, widget);
  }
}

void CaptionOnFrameStyle::drawComplexControl(ComplexControl control,
                                             const QStyleOptionComplex* option, QPainter* painter,
                                             const QWidget* widget) const {
  const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
  if (control != CC_GroupBox || group == nullptr || !(group->subControls & SC_GroupBoxFrame)) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  QStyleOptionFrame frame;
  frame.QStyleOption::operator=(*group);
  frame.features = group->features;
  frame.lineWidth = group->lineWidth;
  frame.midLineWidth = group->midLineWidth;
  frame.rect = subControlRect(control, option, SC_GroupBoxFrame, widget);
  QRegion outside_caption(group->rect);
  if (!group->text.isEmpty()) {
    outside_caption -= subControlRect(control, option, SC_GroupBoxLabel, widget)
                           .adjusted(-kCaptionGap, 0, kCaptionGap, 0);
  }
  painter->save();
  painter->setClipRegion(outside_caption);
  // The plain frame: a style's group-box frame may keep its own room for a caption above it.
  drawPrimitive(PE_Frame, &frame, painter, widget);
  painter->restore();
  // The caption, drawn by the style underneath at the place given above.
  QStyleOptionGroupBox rest = *group;
  rest.subControls &= ~SC_GroupBoxFrame;
  QProxyStyle::drawComplexControl(control, &rest, painter, widget);
}

}  // namespace orvane
