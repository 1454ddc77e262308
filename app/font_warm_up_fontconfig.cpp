#include <fontconfig/fontconfig.h>

#include "app/font_warm_up.h"

namespace orvane {

// The toolkit's font database asks fontconfig for the same configuration, which is then there.
FontWarmUp::FontWarmUp() : thread_([] { FcInit(); }) {}

}  // namespace orvane
