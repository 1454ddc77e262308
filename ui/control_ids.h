/*
 * Holds the numbers shared by the main dialog's controls, its menu commands and its two timers. It
 * also defines two arrays that map the dialog's button and edit arrays, by index, onto control
 * numbers. The group-box numbers are repeated as plain literals in kGroupBoxes in
 * dialog_template.h, so renumbering a group means changing both places. The dialog indexes by the
 * arrays' order, not by numeric order. kEditBoxes, for example, lists lamp hours, then exposure,
 * then version.
 */
#pragma once

namespace orvane {

// Control numbers of the main dialog.
inline constexpr int IDC_PORT_LIST = 1002;
inline constexpr int IDC_CONNECT = 1003;
inline constexpr int IDC_DISCONNECT = 1004;
inline constexpr int IDC_LAMP_ON = 1005;
inline constexpr int IDC_LAMP_OFF = 1006;
inline constexpr int IDC_SHUTTER_OPEN = 1007;
inline constexpr int IDC_SHUTTER_CLOSE = 1008;
inline constexpr int IDC_INTENSITY_LIST = 1009;
inline constexpr int IDC_GROUP_SESSION = 1010;
inline constexpr int IDC_GROUP_LAMP = 1011;
inline constexpr int IDC_INTENSITY_UP = 1012;
inline constexpr int IDC_INTENSITY_DOWN = 1013;
inline constexpr int IDC_INTENSITY_GET = 1014;
inline constexpr int IDC_INTENSITY_SET = 1015;
inline constexpr int IDC_LED_EXPOSURE = 1016;
inline constexpr int IDC_EXPOSURE_TIMER = 1017;
inline constexpr int IDC_EXPOSURE_EDIT = 1018;
inline constexpr int IDC_EXPOSURE_UP = 1019;
inline constexpr int IDC_EXPOSURE_DOWN = 1020;
inline constexpr int IDC_EXPOSURE_GET = 1021;
inline constexpr int IDC_EXPOSURE_SET = 1022;
inline constexpr int IDC_GROUP_EXPOSURE = 1023;
inline constexpr int IDC_VERSION_EDIT = 1024;
// No control takes 1025.
inline constexpr int IDC_LAMP_HOURS_EDIT = 1026;
inline constexpr int IDC_VERSION_GET = 1027;
inline constexpr int IDC_LAMP_HOURS_GET = 1028;
inline constexpr int IDC_GROUP_MISC = 1029;
inline constexpr int IDC_STATUS_GET = 1030;
inline constexpr int IDC_LED_ALARM_ON = 1031;
inline constexpr int IDC_LED_SHUTTER_HOME_FAULT = 1032;
inline constexpr int IDC_LED_LAMP_ON = 1033;
inline constexpr int IDC_LED_LAMP_READY_YES = 1034;
inline constexpr int IDC_LED_SHUTTER_OPEN = 1035;
inline constexpr int IDC_LED_LOCK_ON = 1036;
inline constexpr int IDC_LED_ALARM_OFF = 1037;
inline constexpr int IDC_LED_SHUTTER_HOME_PASS = 1038;
inline constexpr int IDC_LED_LAMP_OFF = 1039;
inline constexpr int IDC_LED_LAMP_READY_NO = 1040;
inline constexpr int IDC_LED_SHUTTER_CLOSE = 1041;
inline constexpr int IDC_LED_LOCK_OFF = 1042;
inline constexpr int IDC_CLEAR_ALARM = 1043;
inline constexpr int IDC_GROUP_STATUS = 1044;
inline constexpr int IDC_GROUP_SHUTTER = 1045;
inline constexpr int IDC_LOGO = 1046;
inline constexpr int IDC_ACTIVE_LABEL = 1047;

// Menu and system-menu commands.
inline constexpr int ID_MENU_EXIT = 32771;
// These are menu command numbers, not control numbers, and lie outside the 1002 to 1047 range used
// by the controls.
inline constexpr int IDM_ABOUTBOX = 16;

// The dialog's own timers.
inline constexpr int kPollTimerId = 1;
// Each timer id is paired with its period on the line after it; the two ids differ so the dialog
// can tell which timer fired.
inline constexpr int kPollTimerMs = 500;
inline constexpr int kCountdownTimerId = 2;
inline constexpr int kCountdownTimerMs = 94;

// The sixteen command buttons in the order of the dialog's button array.
inline constexpr int kCommandButtons[16] = {
    IDC_LAMP_ON,       IDC_LAMP_OFF,       IDC_SHUTTER_OPEN, IDC_SHUTTER_CLOSE,
    IDC_INTENSITY_GET, IDC_INTENSITY_SET,  IDC_INTENSITY_UP, IDC_INTENSITY_DOWN,
    IDC_EXPOSURE_GET,  IDC_EXPOSURE_SET,   IDC_EXPOSURE_UP,  IDC_EXPOSURE_DOWN,
    IDC_VERSION_GET,   IDC_LAMP_HOURS_GET, IDC_STATUS_GET,   IDC_CLEAR_ALARM,
};

// The three edit boxes in the order of the dialog's edit array.
inline constexpr int kEditBoxes[3] = {IDC_LAMP_HOURS_EDIT, IDC_EXPOSURE_EDIT, IDC_VERSION_EDIT};

}  // namespace orvane
