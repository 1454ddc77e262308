#pragma once

namespace orvane {

// What orvane-ctl tells a script; --help lists the same values.
enum CtlExitCode : int {
  kCtlOk = 0,              // every command answered (ACK, REFUSED or DATA)
  kCtlUnusableStatus = 1,  // "status": answered, but not with a number
  kCtlPortFailed = 2,      // the port could not be opened or configured
  kCtlNoResponse = 3,      // a command got no answer; later commands were not sent
  kCtlUsage = 64,          // the command line is wrong (as sysexits' EX_USAGE)
};

}  // namespace orvane
