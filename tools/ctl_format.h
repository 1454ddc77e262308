#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "link/reply_code.h"

namespace orvane {

// "uu DATA 19", "bb ACK": the command, the reply code and, for DATA, the reply text.
std::string ReplyLine(std::string_view command, ReplyCode code, std::string_view reply_text);

// The six status bits with the panel's labels, in bit order: "Alarm: Off", "Lamp: On", ...
std::vector<std::string> StatusLines(int status);

}  // namespace orvane
