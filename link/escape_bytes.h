#pragma once

#include <string>
#include <string_view>

namespace orvane {

// Printable ASCII stays as it is; a backslash becomes \\ and every other byte \xHH, so that
// a reply full of control bytes cannot upset a terminal or split a line, and can still be read
// back exactly.
std::string EscapeBytes(std::string_view bytes);

}  // namespace orvane
