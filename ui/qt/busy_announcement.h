#pragma once

class QObject;

namespace orvane {

// Tells assistive technology, where the toolkit does not, that the state "busy" of `dialog`
// changed. The thread may block right after: the news must not wait for the loop.
void AnnounceBusy(QObject& dialog, bool busy);

}  // namespace orvane
