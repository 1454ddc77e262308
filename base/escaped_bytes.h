#pragma once

#include <string>
#include <string_view>

namespace orvane {

// Printable ASCII stays as it is; a backslash becomes \\, a carriage return \r, a line feed \n
// and every other byte \xhh, so that bytes from the unit can neither upset a terminal nor start
// a new line of a file, and can still be read back exactly.
std::string EscapeBytes(std::string_view bytes);

}  // namespace orvane
