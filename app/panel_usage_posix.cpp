// The panel's help where it runs on the Qt shell.
#include "app/panel_options.h"

namespace orvane {

// The help that AnswerWithoutTheWindow writes byte for byte to standard output for -h or --help,
// before the toolkit starts, so it needs no display. Its options follow ParsePanelArgs: --port may
// repeat, each occurrence taking one device, while a repeated --transcript keeps only the last one
// given. The exit statuses describe the ends that main.cpp and COrvaneGUIV2App take: a simulated
// unit that cannot start, a display that MissingDisplay finds absent, and a command line the
// parser rejects.
const std::string_view kPanelUsage =
    R"(Usage: OrvaneGUIV2 [--simulate] [--port DEVICE]... [--transcript FILE]

The control panel of the Orvane illumination unit. Pick the unit's serial port in the
"Connection" list and press Connect.

Options:
  --simulate                    start a simulated unit inside the panel and list it first,
                                selected, so that every function can be tried without one
  --port DEVICE, --port=DEVICE  list DEVICE (e.g. /dev/ttyUSB0) before the ports found;
                                may be given more than once, the first is selected
  --transcript FILE             append a line to FILE for every command sent to the unit
                                (each attempt, and each wait for replies owed to an
                                earlier one), with the time, the bytes received and how
                                they were read; FILE is created readable by its owner only,
                                and a link or file that another user owns is not used
  -h, --help                    this text
  --version                     the program's version

Display options of the toolkit come from the environment (QT_QPA_PLATFORM and others).

Exit status:
  0   the panel was closed
  1   --simulate: the simulated unit could not be started
  69  no display was found: DISPLAY and WAYLAND_DISPLAY are unset, or the X server
      does not answer (the reason is on standard error)
  64  the command line is wrong
)";

}  // namespace orvane
