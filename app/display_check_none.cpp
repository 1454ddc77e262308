#include "app/display_check.h"

namespace orvane {

// The desktop is always there for a program started in it.
std::string MissingDisplay() { return {}; }

}  // namespace orvane
