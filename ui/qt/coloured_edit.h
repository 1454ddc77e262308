#pragma once

#include <QLineEdit>
#include <QPalette>
#include <functional>
#include <optional>

#include "ui/window_events.h"

namespace orvane {

// An edit box whose colours the owner decides each time it is drawn. A disabled or read-only
// box keeps the toolkit's colours, as the system draws those like static text.
class ColouredEdit final : public QLineEdit {
  Q_OBJECT

 public:
  using ColourSource = std::function<std::optional<ControlColours>()>;

  explicit ColouredEdit(QWidget* parent) : QLineEdit(parent), default_palette_(palette()) {}

  void SetColourSource(ColourSource source) { source_ = std::move(source); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPalette WantedPalette();

  ColourSource source_;
  QPalette default_palette_;
};

}  // namespace orvane
