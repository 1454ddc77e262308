#pragma once

#include <cstdint>

namespace orvane {

// The one queued command. Codes without a procedure (2, 8, 10, 14, 19, 24 to 49) are dropped
// by the idle handler without effect.
enum PendingCommand : std::uint8_t {
  PC_NONE = 0,
  PC_CONNECT = 1,
  PC_QUERY_STATUS = 3,
  PC_OPEN_SHUTTER = 4,
  PC_CLOSE_SHUTTER = 5,
  PC_QUERY_LAMP_HOURS = 6,
  PC_SET_INTENSITY = 7,
  PC_QUERY_INTENSITY = 9,
  PC_QUERY_EXPOSURE = 11,
  PC_SET_EXPOSURE = 12,
  PC_QUERY_VERSION = 13,
  PC_CLEAR_ALARM = 15,
  PC_INTENSITY_UP = 16,
  PC_INTENSITY_DOWN = 17,
  PC_DISCONNECT = 18,
  PC_LAMP_ON = 20,
  PC_LAMP_OFF = 21,
  PC_EXPOSURE_UP = 22,
  PC_EXPOSURE_DOWN = 23,
  PC_CONNECT_INIT = 50,
};

}  // namespace orvane
