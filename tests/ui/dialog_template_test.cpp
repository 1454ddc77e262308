/*
 * Checks the main dialog's control template against rules the rest of the UI relies on. Each
 * numbered control has its own id while labels share kUnnumbered. The controller's LED, command
 * button, edit box and group box tables name controls of the matching kind. Only four get buttons
 * are hidden, edit boxes are centred with only the exposure edit writable, and every control fits
 * inside the dialog. AccessibleName returns the expected text for a sample of controls. Find is
 * the shared lookup each check uses to go from an id to its template entry.
 */
#include "ui/dialog_template.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ui/control_ids.h"
#include "ui/led_slots.h"

namespace orvane {
namespace {

// Linear search of the template by id; it returns nullptr when no control has that id, so every
// caller asserts on the result before using it.
const ControlTemplate* Find(int id) {
  const auto controls = MainDialogTemplate().controls;
  const auto found =
      std::ranges::find_if(controls, [id](const ControlTemplate& c) { return c.id == id; });
  return found == controls.end() ? nullptr : &*found;
}

TEST(DialogTemplateTest, NumbersAreUniqueAndLabelsShareOne) {
  std::set<int> seen;
  int labels = 0;
  for (const ControlTemplate& control : MainDialogTemplate().controls) {
    // Labels are left out of the uniqueness check because they all carry kUnnumbered, and any
    // control with that id must be a label.
    if (control.id == kUnnumbered) {
      EXPECT_EQ(control.kind, ControlKind::kLabel);
      ++labels;
      continue;
    }
    // insert reports false on a repeated id, so each duplicate fails here with its id printed.
    EXPECT_TRUE(seen.insert(control.id).second) << control.id;
  }
  // Pinning both totals catches a control or label added or removed without the test being brought
  // along.
  EXPECT_EQ(MainDialogTemplate().controls.size(), 68u);
  EXPECT_EQ(labels, 23);
}

// The tables the controller works from name controls the template really has, of the kind
// it expects.
TEST(DialogTemplateTest, AgreesWithTheControllersTables) {
  for (const LedSlot& slot : kLedSlots) {
    const ControlTemplate* control = Find(slot.control);
    // ASSERT returns from the whole test on a missing id, because the kind check below would
    // otherwise dereference null.
    ASSERT_NE(control, nullptr) << slot.control;
    EXPECT_EQ(control->kind, ControlKind::kLed) << slot.control;
  }
  for (int id : kCommandButtons) {
    const ControlTemplate* control = Find(id);
    ASSERT_NE(control, nullptr) << id;
    EXPECT_EQ(control->kind, ControlKind::kButton) << id;
  }
  for (int id : kEditBoxes) {
    const ControlTemplate* control = Find(id);
    ASSERT_NE(control, nullptr) << id;
    EXPECT_EQ(control->kind, ControlKind::kEdit) << id;
  }
  for (int id : kGroupBoxes) {
    const ControlTemplate* control = Find(id);
    ASSERT_NE(control, nullptr) << id;
    EXPECT_EQ(control->kind, ControlKind::kGroupBox) << id;
  }
}

TEST(DialogTemplateTest, OnlyTheFourGetButtonsNobodyPressesAreHidden) {
  std::set<int> hidden;
  for (const ControlTemplate& control : MainDialogTemplate().controls) {
    // Collects ids by the kHidden bit alone; a hidden label would put kUnnumbered into the set and
    // fail the comparison.
    if (control.style & kHidden) hidden.insert(control.id);
  }
  EXPECT_EQ(hidden,
            (std::set<int>{IDC_INTENSITY_GET, IDC_EXPOSURE_GET, IDC_VERSION_GET, IDC_STATUS_GET}));
}

// The operator types only into the exposure time.
TEST(DialogTemplateTest, EditsAreCentredAndOnlyTheExposureTimeIsWritable) {
  for (int id : kEditBoxes) {
    const ControlTemplate* control = Find(id);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->style & kCentred) << id;
    // Compares writability with the id test in both directions: an exposure edit marked read-only
    // fails, and so does any other edit left writable.
    EXPECT_EQ(!(control->style & kReadOnly), id == IDC_EXPOSURE_EDIT) << id;
  }
}

// Every control stays inside the dialog.
TEST(DialogTemplateTest, ControlsLieInsideTheDialog) {
  const DialogTemplate& dialog = MainDialogTemplate();
  for (const ControlTemplate& control : dialog.controls) {
    // Uses <= so a control may end exactly on the right or bottom edge; the caption is printed too
    // because all labels share one id.
    EXPECT_LE(control.x + control.width, dialog.width) << control.id << " " << control.caption;
    EXPECT_LE(control.y + control.height, dialog.height) << control.id << " " << control.caption;
  }
}

struct NameCase {
  int id;
  std::string_view name;
};

class AccessibleNameTest : public testing::TestWithParam<NameCase> {};

// Each case pairs a control id with the exact string AccessibleName must return; the cases span
// lists, edits, buttons and a group box.
TEST_P(AccessibleNameTest, CaptionOrOwnName) {
  const ControlTemplate* control = Find(GetParam().id);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(AccessibleName(*control), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Controls, AccessibleNameTest,
                         testing::Values(NameCase{IDC_PORT_LIST, "COM port"},
                                         NameCase{IDC_INTENSITY_LIST, "Intensity level"},
                                         NameCase{IDC_EXPOSURE_EDIT, "Exposure time"},
                                         NameCase{IDC_VERSION_EDIT, "Software version"},
                                         NameCase{IDC_LAMP_HOURS_EDIT, "Lamp hours"},
                                         NameCase{IDC_CONNECT, "Connect"},
                                         NameCase{IDC_GROUP_STATUS, "Unit Status"},
                                         NameCase{IDC_SHUTTER_OPEN, "Open Shutter"},
                                         NameCase{IDC_INTENSITY_UP, "Intensity Up"},
                                         NameCase{IDC_INTENSITY_DOWN, "Intensity Down"},
                                         NameCase{IDC_INTENSITY_SET, "Intensity Set"},
                                         NameCase{IDC_EXPOSURE_UP, "Exposure Time Up"},
                                         NameCase{IDC_EXPOSURE_DOWN, "Exposure Time Down"},
                                         NameCase{IDC_EXPOSURE_SET, "Exposure Time Set"},
                                         NameCase{IDC_LAMP_HOURS_GET, "Lamp Hours Get"}));

}  // namespace
}  // namespace orvane
