#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controller/edit_colours.h"
#include "controller/pending_command.h"
#include "link/port_discovery.h"

namespace orvane {

// What the controller holds beyond what the window shows, as a copy for whoever watches it
// (the tests). Nothing written here reaches the controller.
struct ControllerView {
  bool connected;                // the unit accepted "tt" and no failure has ended the session
  bool polling;                  // the poll timer queues status queries
  bool busy;                     // a command is queued or running
  PendingCommand pending;        // the queued command
  bool exposure_active;          // a timed exposure counts down or stands still at 0%
  bool lamp_ready;               // the unit's last word on the lamp was Lamp Ready
  bool lamp_refresh_pending;     // the next status reply sets the lamp controls and hours
  std::uint8_t intensity_index;  // the unit's level as last read
  EditState edit_state;          // the colour state of the exposure edit box
  std::string stored_exposure;   // the unit's exposure time as last read, as shown
  std::vector<PortInfo> ports;   // the port table: row k of the port list is ports[k]
};

}  // namespace orvane
