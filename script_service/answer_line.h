#pragma once

#include <functional>
#include <optional>
#include <string>

namespace orvane {

// Reads until `pending` holds a whole answer line of the panel's and returns it without its
// line feed, leaving what follows in `pending`. `read_more` appends what arrives next to
// `pending`, or returns false with why in `failure`. Nothing, with why in `failure`, when it
// fails, or when what has arrived is longer than any answer and has no line feed. Both ends of
// orvane-ctl's client, the socket's and the pipe's, read their answers through it.
std::optional<std::string> ReadAnswerLine(std::string& pending, std::string& failure,
                                          const std::function<bool()>& read_more);

// Why an answer failed that did not come within PanelClient::kAnswerTimeoutSeconds.
std::string AnswerTimedOut();

}  // namespace orvane
