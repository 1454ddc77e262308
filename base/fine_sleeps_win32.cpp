#include <windows.h>

#include "base/fine_sleeps.h"
// After <windows.h>, whose types it uses.
#include <mmsystem.h>

namespace orvane {

FineSleeps::FineSleeps() : raised_(timeBeginPeriod(1) == TIMERR_NOERROR) {}

FineSleeps::~FineSleeps() {
  if (raised_) timeEndPeriod(1);
}

}  // namespace orvane
