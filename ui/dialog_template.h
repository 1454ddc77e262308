#pragma once

#include <span>
#include <string_view>

namespace orvane {

enum class ControlKind { kBitmap, kLabel, kCombo, kButton, kGroupBox, kLed, kCheckBox, kEdit };

// The window styles the panel's controls differ in.
enum ControlStyle : unsigned {
  kStyleNone = 0,
  kHidden = 1u << 0,
  kTabStop = 1u << 1,
  kReadOnly = 1u << 2,
  kCentred = 1u << 3,
};

// Labels are never addressed, so they share one number.
inline constexpr int kUnnumbered = -1;

// One control of the main dialog; position and size in dialog units.
struct ControlTemplate {
  ControlKind kind;
  int id;
  std::string_view caption;
  int x;
  int y;
  int width;
  int height;
  unsigned style;
};

struct DialogTemplate {
  std::string_view caption;
  int width;
  int height;
  // In order: tab order and stacking order, the first control on top.
  std::span<const ControlTemplate> controls;
};

const DialogTemplate& MainDialogTemplate();

// The six group boxes, in the order their caption font is set.
inline constexpr int kGroupBoxes[6] = {1011, 1045, 1023, 1029, 1044, 1010};

// What assistive technology calls a control: its caption, or a name of its own for the
// controls that have none.
std::string_view AccessibleName(const ControlTemplate& control);

// The control a label is the caption of, or kUnnumbered.
int LabelledControl(const ControlTemplate& label);

}  // namespace orvane
