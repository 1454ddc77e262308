#pragma once

#include <string>

namespace orvane {

// What the next answer line of a panel is, of the bytes that have arrived so far: both ends of
// orvane-ctl's client, the socket's and the pipe's, cut their answers with it.
enum class AnswerLine { kWhole, kIncomplete, kOverlong };

// Takes the next whole line out of `pending` into `line`, without its line feed. kOverlong,
// with why in `failure`, when what has arrived is longer than any answer and has no line feed.
AnswerLine TakeAnswerLine(std::string& pending, std::string& line, std::string& failure);

// Why an answer failed that did not come within PanelClient::kAnswerTimeoutSeconds.
std::string AnswerTimedOut();

}  // namespace orvane
