/*
 * Describes the main dialog as constant data: every control's kind, number, caption, place and
 * style, plus the dialog's caption and size. The order of kControls is the tab and stacking order,
 * with the logo first and therefore on top. Two small lookup tables serve assistive technology.
 * AccessibleName replaces a caption that is missing or only meaningful by position.
 * LabelledControl links a label to the combo box it names, matching by caption text because every
 * label shares the same number.
 */
#include "ui/dialog_template.h"

#include <array>

#include "ui/control_ids.h"

namespace orvane {

namespace {

using K = ControlKind;
// Every label uses this one number, so no label can be looked up by id.
constexpr int N = kUnnumbered;
constexpr unsigned kButtonStyle = kTabStop;
// The hidden Get buttons (intensity, exposure, version and status) keep kTabStop along with
// kHidden.
constexpr unsigned kHiddenButton = kHidden | kTabStop;
// Used for the version and lamp-hours boxes. The exposure edit leaves out kReadOnly so the
// operator can type a time.
constexpr unsigned kReadOnlyEdit = kTabStop | kCentred | kReadOnly;

// The 68 must match the number of entries: too many fails to compile, while too few leaves
// zero-initialised templates at the end.
constexpr std::array<ControlTemplate, 68> kControls = {{
    {K::kBitmap, IDC_LOGO, "", 4, 2, 151, 48, kStyleNone},
    {K::kLabel, N, "Connection ", 28, 75, 39, 8, kStyleNone},
    // Wider than COM names need, up to the group's edge: ports are device paths here.
    {K::kCombo, IDC_PORT_LIST, "", 84, 73, 66, 30, kTabStop},
    {K::kButton, IDC_CONNECT, "Connect", 19, 93, 50, 18, kButtonStyle},
    {K::kButton, IDC_DISCONNECT, "Disconnect", 84, 93, 50, 18, kButtonStyle},
    {K::kButton, IDC_LAMP_ON, "Turn Lamp ON", 39, 142, 76, 18, kButtonStyle},
    {K::kButton, IDC_LAMP_OFF, "Turn Lamp OFF", 39, 166, 76, 18, kButtonStyle},
    {K::kButton, IDC_SHUTTER_OPEN, "Open", 184, 18, 50, 18, kButtonStyle},
    {K::kButton, IDC_SHUTTER_CLOSE, "Close", 267, 18, 50, 18, kButtonStyle},
    {K::kCombo, IDC_INTENSITY_LIST, "", 243, 73, 48, 30, kTabStop},
    {K::kGroupBox, IDC_GROUP_SESSION, "Session Function", 6, 55, 150, 64, kStyleNone},
    {K::kGroupBox, IDC_GROUP_LAMP, "Lamp Control", 6, 127, 150, 70, kStyleNone},
    {K::kGroupBox, IDC_GROUP_SHUTTER, "Shutter Control", 164, 2, 167, 46, kStyleNone},
    {K::kButton, IDC_INTENSITY_UP, "Up", 298, 65, 27, 18, kButtonStyle},
    {K::kButton, IDC_INTENSITY_DOWN, "Down", 298, 85, 27, 18, kButtonStyle},
    {K::kLabel, N, "Intensity Level(%)", 173, 74, 61, 8, kStyleNone},
    {K::kButton, IDC_INTENSITY_GET, "Get", 188, 105, 48, 14, kHiddenButton},
    {K::kButton, IDC_INTENSITY_SET, " Set", 243, 95, 48, 18, kButtonStyle},
    {K::kLed, IDC_LED_EXPOSURE, "", 241, 128, 12, 10, kStyleNone},
    {K::kLabel, N, "Exposure", 262, 127, 31, 8, kStyleNone},
    {K::kCheckBox, IDC_EXPOSURE_TIMER, "Exposure Timer", 171, 146, 65, 10, kTabStop},
    {K::kEdit, IDC_EXPOSURE_EDIT, "", 245, 146, 48, 13, kTabStop | kCentred},
    {K::kButton, IDC_EXPOSURE_UP, "Up", 299, 135, 27, 18, kButtonStyle},
    {K::kButton, IDC_EXPOSURE_DOWN, "Down", 299, 153, 27, 18, kButtonStyle},
    {K::kButton, IDC_EXPOSURE_GET, "Get", 187, 170, 48, 14, kHiddenButton},
    {K::kButton, IDC_EXPOSURE_SET, "Set", 245, 166, 48, 18, kButtonStyle},
    {K::kGroupBox, IDC_GROUP_EXPOSURE, "Exposure Settings", 164, 55, 168, 142, kStyleNone},
    {K::kLabel, N, "Software Version", 349, 18, 56, 8, kStyleNone},
    {K::kLabel, N, "Lamp Hour(H)", 353, 34, 45, 8, kStyleNone},
    {K::kEdit, IDC_VERSION_EDIT, "", 417, 15, 40, 13, kReadOnlyEdit},
    {K::kEdit, IDC_LAMP_HOURS_EDIT, "", 417, 34, 40, 13, kReadOnlyEdit},
    {K::kButton, IDC_VERSION_GET, "Get", 472, 10, 27, 11, kHiddenButton},
    {K::kButton, IDC_LAMP_HOURS_GET, "Get", 471, 32, 27, 17, kButtonStyle},
    {K::kGroupBox, IDC_GROUP_MISC, "Misc Functions", 341, 2, 169, 55, kStyleNone},
    {K::kLed, IDC_LED_ALARM_ON, "", 405, 82, 12, 10, kStyleNone},
    {K::kLed, IDC_LED_SHUTTER_HOME_FAULT, "", 405, 95, 12, 10, kStyleNone},
    {K::kLed, IDC_LED_LAMP_ON, "", 405, 108, 12, 10, kStyleNone},
    {K::kLed, IDC_LED_LAMP_READY_YES, "", 405, 121, 12, 10, kStyleNone},
    {K::kLed, IDC_LED_SHUTTER_OPEN, "", 405, 134, 12, 10, kStyleNone},
    {K::kLed, IDC_LED_LOCK_ON, "", 405, 149, 12, 10, kStyleNone},
    {K::kLed, IDC_LED_ALARM_OFF, "", 459, 82, 12, 10, kStyleNone},
    {K::kLed, IDC_LED_SHUTTER_HOME_PASS, "", 459, 95, 12, 10, kStyleNone},
    {K::kLed, IDC_LED_LAMP_OFF, "", 459, 109, 12, 10, kStyleNone},
    {K::kLed, IDC_LED_LAMP_READY_NO, "", 459, 122, 12, 10, kStyleNone},
    {K::kLed, IDC_LED_SHUTTER_CLOSE, "", 459, 135, 12, 10, kStyleNone},
    {K::kLed, IDC_LED_LOCK_OFF, "", 459, 149, 12, 10, kStyleNone},
    {K::kButton, IDC_STATUS_GET, "Get", 376, 175, 84, 18, kHiddenButton},
    {K::kButton, IDC_CLEAR_ALARM, "Clear Alarm", 389, 166, 84, 18, kButtonStyle},
    {K::kLabel, N, "Alarm", 349, 82, 19, 8, kStyleNone},
    {K::kLabel, N, "Shutter Home", 349, 95, 45, 8, kStyleNone},
    {K::kLabel, N, "Lamp", 349, 108, 18, 8, kStyleNone},
    {K::kLabel, N, "Lamp Ready", 349, 122, 40, 8, kStyleNone},
    {K::kLabel, N, "Shutter", 349, 134, 25, 8, kStyleNone},
    {K::kLabel, N, "Lock", 349, 148, 15, 8, kStyleNone},
    {K::kLabel, N, "On", 423, 82, 10, 8, kStyleNone},
    {K::kLabel, N, "Off", 475, 82, 12, 8, kStyleNone},
    {K::kLabel, N, "Fault", 423, 95, 17, 8, kStyleNone},
    {K::kLabel, N, "Pass", 475, 95, 16, 8, kStyleNone},
    {K::kLabel, N, "On", 423, 108, 10, 8, kStyleNone},
    {K::kLabel, N, "Off", 475, 108, 12, 8, kStyleNone},
    {K::kLabel, N, "Yes", 423, 122, 12, 8, kStyleNone},
    {K::kLabel, N, "No", 475, 122, 10, 8, kStyleNone},
    {K::kLabel, N, "Open", 423, 134, 18, 8, kStyleNone},
    {K::kLabel, N, "Close", 475, 134, 18, 8, kStyleNone},
    {K::kLabel, N, "On", 423, 148, 10, 8, kStyleNone},
    {K::kLabel, N, "Off", 475, 148, 12, 8, kStyleNone},
    {K::kGroupBox, IDC_GROUP_STATUS, "Unit Status", 341, 63, 169, 134, kStyleNone},
    {K::kLabel, IDC_ACTIVE_LABEL, "Active", 193, 156, 21, 10, kStyleNone},
}};

// Every control fits inside the 519 by 207 size; the rightmost groups end at 341 + 169 = 510.
constexpr DialogTemplate kMainDialog = {"Orvane Control Panel (Version2.0)", 519, 207, kControls};

// A name that replaces a control's caption for assistive technology.
struct OwnName {
  int id;
  std::string_view name;
};

// Controls without a caption, and those whose caption says what they do only by where they
// stand: a screen reader reads "Up" or "Get" without the group around it.
constexpr OwnName kOwnNames[] = {
    {IDC_PORT_LIST, "COM port"},
    {IDC_INTENSITY_LIST, "Intensity level"},
    {IDC_EXPOSURE_EDIT, "Exposure time"},
    {IDC_VERSION_EDIT, "Software version"},
    {IDC_LAMP_HOURS_EDIT, "Lamp hours"},
    {IDC_LOGO, "Orvane"},
    {IDC_SHUTTER_OPEN, "Open Shutter"},
    {IDC_SHUTTER_CLOSE, "Close Shutter"},
    {IDC_INTENSITY_UP, "Intensity Up"},
    {IDC_INTENSITY_DOWN, "Intensity Down"},
    {IDC_INTENSITY_GET, "Intensity Get"},
    {IDC_INTENSITY_SET, "Intensity Set"},
    {IDC_EXPOSURE_UP, "Exposure Time Up"},
    {IDC_EXPOSURE_DOWN, "Exposure Time Down"},
    {IDC_EXPOSURE_GET, "Exposure Time Get"},
    {IDC_EXPOSURE_SET, "Exposure Time Set"},
    {IDC_VERSION_GET, "Software Version Get"},
    {IDC_LAMP_HOURS_GET, "Lamp Hours Get"},
    {IDC_STATUS_GET, "Status Get"},
};

// Keyed by caption rather than by id because labels share kUnnumbered. The text must match
// exactly, including the trailing space of "Connection ".
struct CaptionLabel {
  std::string_view caption;
  int control;
};

// The labels that name a combo box. Assistive technology reads a combo box by its text (the
// chosen row), so the label reaches it only as a labelled-by relation.
constexpr CaptionLabel kCaptionLabels[] = {
    {"Connection ", IDC_PORT_LIST},
    {"Intensity Level(%)", IDC_INTENSITY_LIST},
};

}  // namespace

// Returns a reference to static constant data, valid for the whole program.
const DialogTemplate& MainDialogTemplate() { return kMainDialog; }

// A linear search where the first matching id wins, with the caption as fallback.
// IDC_INTENSITY_SET reads as "Intensity Set" instead of " Set", while IDC_CONNECT has no entry and
// reads as "Connect". Labels carry kUnnumbered, which no entry uses, so they always read their
// caption.
std::string_view AccessibleName(const ControlTemplate& control) {
  for (const OwnName& own : kOwnNames) {
    if (own.id == control.id) return own.name;
  }
  return control.caption;
}

int LabelledControl(const ControlTemplate& label) {
  // Only labels can name a control; this check keeps any other kind from matching by caption.
  if (label.kind != ControlKind::kLabel) return kUnnumbered;
  for (const CaptionLabel& caption_label : kCaptionLabels) {
    // A whole-caption match. The label "Intensity Level(%)" gives IDC_INTENSITY_LIST, while "Lamp"
    // or "On" fall through to kUnnumbered.
    if (caption_label.caption == label.caption) return caption_label.control;
  }
  return kUnnumbered;
}

}  // namespace orvane
