#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>

#include "ui/led.h"

class QPainter;

namespace orvane {

// One indicator lamp: draws one cell of the LED strip over whatever lies behind it. It never
// erases its background, so the dialog shows through the cell's transparent pixels.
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

 private:
  void PaintLed(QPainter& painter, int color, int mode, int shape);
  void DrawNow();

  QImage m_bitmap;
};

}  // namespace orvane
