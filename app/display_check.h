#pragma once

#include <string>

namespace orvane {

// Whether the toolkit will find no display to draw on, asked before it starts: the toolkit's
// own failure aborts the program with advice that does not fit. Empty when a display is there
// or cannot be judged here (the toolkit then decides); otherwise what is missing, in a phrase.
// One file per platform says how to tell.
std::string MissingDisplay();

}  // namespace orvane
