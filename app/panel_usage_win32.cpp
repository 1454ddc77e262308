// The panel's help on Windows: COM ports, no toolkit options, and no simulated unit inside the
// panel, which needs pseudo-terminals.
#include "app/panel_options.h"

namespace orvane {

const std::string_view kPanelUsage =
    R"(Usage: OrvaneGUIV2 [--port DEVICE]... [--transcript FILE]

The control panel of the Orvane illumination unit. Pick the unit's serial port in the
"Connection" list and press Connect.

Options:
  --port DEVICE, --port=DEVICE  list DEVICE (e.g. COM3) before the ports found; may be
                                given more than once, the first is selected
  --transcript FILE             append a line to FILE for every command sent to the unit
                                (each attempt, and each wait for replies owed to an
                                earlier one), with the time, the bytes received and how
                                they were read
  --simulate                    not on Windows, which has no pseudo-terminals to serve a
                                simulated unit on: try the panel with a pair of virtual
                                COM ports and orvane-unitsim behind one of them
  -h, --help                    this text
  --version                     the program's version

Exit status:
  0   the panel was closed
  1   --simulate: no simulated unit can be started here
  69  the system would not create the panel's window
  64  the command line is wrong
)";

}  // namespace orvane
