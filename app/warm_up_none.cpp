// The system's own font and accessibility services have nothing to begin ahead.
#include "app/warm_up.h"

namespace orvane {

WarmUp::Work FontConfigurationReading() { return nullptr; }

WarmUp::Work SessionBusConnecting() { return nullptr; }

}  // namespace orvane
