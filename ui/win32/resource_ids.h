#pragma once

// The program's resources, shared by the resource script and the shell; macros, as the
// resource compiler reads this file too.
#define ORVANE_IDR_MAINFRAME 128
#define ORVANE_IDR_MENU 129
#define ORVANE_IDB_LOGO 133
#define ORVANE_IDS_ABOUTBOX 101
// The menu's Exit; the same number as ID_MENU_EXIT.
#define ORVANE_ID_MENU_EXIT 32771
