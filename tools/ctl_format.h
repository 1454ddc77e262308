#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/escaped_bytes.h"
#include "link/reply_code.h"

namespace orvane {

// What one command got, from the unit itself or through the panel that holds its port.
struct CtlReply {
  enum class Kind {
    kAnswered,      // ACK, REFUSED or DATA
    kNoResponse,    // the unit did not answer
    kPanelRefused,  // the panel would not send the command (ERROR)
    kPanelFailed,   // the panel went away, or answered in no words of ours
  };
  Kind kind = Kind::kNoResponse;
  // What follows the command on its line ("ACK", "DATA 19", "ERROR busy"); for kPanelFailed,
  // why, for standard error.
  std::string words;
  // DATA's text, for "status" to read a number from.
  std::string data;
};

// An exchange's result; reply_bytes is the reply's text for DATA.
CtlReply ReplyFromUnit(ReplyCode code, std::string_view reply_bytes);
// An answer line of the panel's control socket. The panel answers in the words this program
// prints, so they are printed as they come; only printable ASCII is taken.
CtlReply ReplyFromPanel(std::string_view answer);

// The six status bits with the panel's labels, in bit order: "Alarm: Off", "Lamp: On", ...
std::vector<std::string> StatusLines(int status);

}  // namespace orvane
