#pragma once

#include <QFont>
#include <map>

#include "ui/dialog_template.h"
#include "ui/dialog_units.h"

class QWidget;

namespace orvane {

class CLed;
class ColouredEdit;

// The dialog's controls by number; labels have none and are not kept.
struct PanelControls {
  std::map<int, QWidget*> widgets;
  std::map<int, CLed*> leds;
  std::map<int, ColouredEdit*> edits;
};

DialogBaseUnits BaseUnitsOf(const QFont& font);

// The caption font of the group boxes: a heavy face.
QFont GroupBoxFont(const QFont& dialog_font);

// Creates the controls of `dialog` as children of `client`, in the template's order, which
// makes it the tab order; the first control ends on top.
PanelControls BuildControls(const DialogTemplate& dialog, DialogBaseUnits base, QWidget& client);

}  // namespace orvane
