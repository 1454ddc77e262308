"""Lab scripts beside the Orvane Control Panel: the unit in the panel's terms.

While the panel is connected to the unit, it shares the unit with the user's own scripts: a
script's commands run in turn with the operator's, and the panel shows their effect as after
its own buttons. This package speaks to that service in percent, seconds and named status
flags, so a script needs to know none of the unit's codes:

    import orvane

    with orvane.connect("/dev/ttyUSB0") as panel:   # "COM3" on Windows
        print(panel.version(), panel.lamp_hours(), panel.status())
        panel.set_intensity(25)
        panel.expose(2.5)          # open the shutter for 2.5 s, return once it is closed

connect() finds the panel that holds the port: on Linux its control socket (through
orvane-ctl, which must be on the PATH), on Windows its named pipe \\\\.\\pipe\\orvane-COM3.
Only the user's own panel is used. Every wait is bounded: 1 s for the panel to take the
connection, 30 s for each answer.

Failures are exceptions, all of them OrvaneError:

    NoPanel           no panel holds the port (start the panel and Connect first)
    Refused           the unit refused the command (the shutter with the lamp not ready, ...)
    NoResponse        the unit did not answer; the panel ended its session, the connection
                      is closed
    PanelError        the panel would not send the command; .reason says why
    UnexpectedAnswer  an answer of the wrong kind; .line is the answer as it stands
    ConnectionClosed  the panel went away, or the connection was closed
    Timeout           the panel did not take the connection or did not answer in time

Panel.send() sends any command of the unit and returns the answer line as it stands
("DATA 23"), for what the named calls do not cover.
"""

from .errors import (
    ConnectionClosed,
    NoPanel,
    NoResponse,
    OrvaneError,
    PanelError,
    Refused,
    Timeout,
    UnexpectedAnswer,
)
from .panel import EXPOSURE_GRACE_SECONDS, Panel, connect
from .unit import INTENSITY_LEVELS, Status

__version__ = "1.0.0.1"

__all__ = [
    "connect",
    "Panel",
    "Status",
    "INTENSITY_LEVELS",
    "EXPOSURE_GRACE_SECONDS",
    "OrvaneError",
    "NoPanel",
    "Refused",
    "NoResponse",
    "PanelError",
    "UnexpectedAnswer",
    "ConnectionClosed",
    "Timeout",
]
