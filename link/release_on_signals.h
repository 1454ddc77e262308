#pragma once

namespace orvane {

// Lets SIGINT, SIGTERM, SIGHUP and SIGPIPE release the ports the program holds before they end
// it as they would have: the exclusive flag is cleared and the lock file and the control socket
// removed. A signal that the program was started with ignored (nohup, a background job) stays
// ignored. For programs' main(); call it once, before any port is opened.
void ReleaseHeldPortsOnSignals();

}  // namespace orvane
