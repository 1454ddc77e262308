#include "ui/qt/busy_announcement.h"

namespace orvane {

// Where the toolkit's own bridge is the whole story.
void AnnounceBusy(QObject&, bool) {}

}  // namespace orvane
