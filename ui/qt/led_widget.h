#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <cstdint>

#include "ui/led.h"

class QPainter;

namespace orvane {

// One indicator lamp: draws one cell of the LED strip over what its parent shows in the LED's
// box, so that the dialog shows through the cell's transparent pixels. Once shown, the LED
// paints its whole box itself, from a copy of that background taken once, so that a redraw
// repaints the LED alone and not everything behind it.
class CLed final : public QWidget {
  Q_OBJECT

 public:
  CLed(QWidget* parent, const QString& accessible_name);

  // Stores the appearance and draws it at once, also while the thread is held in an exchange.
  void SetAppearance(int color, int mode, int shape);
  LedAppearance Appearance() const { return {m_nColor, m_nMode, m_nShape}; }

  // The LED's own timer: timer 1 darkens the lamp and ends; any other identifier changes
  // nothing. No part of the panel starts a timer on an LED.
  void OnTimer(std::uintptr_t timer_id);

  int m_nColor = LED_RED;
  int m_nMode = LED_DARK;
  int m_nShape = LED_ROUND;
  std::uintptr_t m_nTimerId = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PaintLed(QPainter& painter, int color, int mode, int shape);
  void DrawNow();
  // What the parent shows in the LED's box without the LED: taken once the LED is shown, and
  // again after a change of palette, style, place or size.
  void TakeBackground();
  void DropBackground();

  QImage m_bitmap;
  QPixmap background_;
  bool background_due_ = false;
};

}  // namespace orvane
