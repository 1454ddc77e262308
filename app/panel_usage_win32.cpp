// The panel's help on Windows: COM ports and the simulated unit by their names, no toolkit
// options.
#include "app/panel_options.h"

namespace orvane {

const std::string_view kPanelUsage =
    R"(Usage: OrvaneGUIV2 [--simulate] [--port DEVICE]... [--transcript FILE]

The control panel of the Orvane illumination unit. Pick the unit's serial port in the
"Connection" list and press Connect.

A timed exposure: type the time in seconds into the box beside "Exposure Timer" and press
Set under it, which sends the time to the unit; Enter only checks the value (the box turns
white) and sends nothing. Connect ticks "Exposure Timer" (its caption reads "Exposure Timer
Active"), so Open starts a timed exposure of the time the unit has stored: a time typed and
not sent with Set does not count (the simulated unit stores 12.5 s until then).

A port is named COM1 to COM255, in any case, with or without \\.\ in front (com3,
\\.\COM12), or SIM for the simulated unit (sim is the same); the panel refuses any other
name, on the command line and typed into the port list alike.

Options:
  --simulate                    start a simulated unit inside the panel and list it first,
                                as SIM, selected, so that every function can be tried
                                without one; scripts reach it as any other port
                                (orvane-ctl --port SIM send vv)
  --port DEVICE, --port=DEVICE  list DEVICE (e.g. COM3) before the ports found; may be
                                given more than once, the first is selected
  --transcript FILE             append a line to FILE for every command sent to the unit
                                (each attempt, and each wait for replies owed to an
                                earlier one), with the time, the bytes received and how
                                they were read
  -h, --help                    this text
  --version                     the program's version

Exit status:
  0   the panel was closed
  69  the system would not create the panel's window
  64  the command line is wrong (a --port that is no port among others)
)";

}  // namespace orvane
