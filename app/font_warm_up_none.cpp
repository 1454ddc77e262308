// The system's own font service has nothing to read ahead.
#include "app/font_warm_up.h"

namespace orvane {

FontWarmUp::FontWarmUp() = default;

}  // namespace orvane
