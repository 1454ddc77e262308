#pragma once

#include "controller/pending_command.h"
#include "ui/control_ids.h"

namespace orvane {

// A button whose click only queues its command: nothing happens while another command is
// queued or running, and some also wait for a timed exposure to be over.
struct QueuingClick {
  int control;
  PendingCommand code;
  // The query would overwrite the exposure edit box or the intensity list that a running
  // exposure depends on.
  bool blocked_by_exposure;
};

inline constexpr QueuingClick kQueuingClicks[] = {
    {IDC_DISCONNECT, PC_DISCONNECT, false},        {IDC_LAMP_ON, PC_LAMP_ON, false},
    {IDC_SHUTTER_OPEN, PC_OPEN_SHUTTER, false},    {IDC_SHUTTER_CLOSE, PC_CLOSE_SHUTTER, false},
    {IDC_INTENSITY_GET, PC_QUERY_INTENSITY, true}, {IDC_INTENSITY_SET, PC_SET_INTENSITY, false},
    {IDC_EXPOSURE_GET, PC_QUERY_EXPOSURE, true},   {IDC_EXPOSURE_SET, PC_SET_EXPOSURE, false},
    {IDC_VERSION_GET, PC_QUERY_VERSION, false},    {IDC_LAMP_HOURS_GET, PC_QUERY_LAMP_HOURS, false},
    {IDC_STATUS_GET, PC_QUERY_STATUS, false},      {IDC_CLEAR_ALARM, PC_CLEAR_ALARM, false},
};

constexpr const QueuingClick* FindQueuingClick(int control) {
  for (const QueuingClick& click : kQueuingClicks) {
    if (click.control == control) return &click;
  }
  return nullptr;
}

}  // namespace orvane
