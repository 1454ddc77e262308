"""A script's connection to the panel, in the panel's terms."""

import os
import time

from . import answers, unit
from .errors import Timeout
from .unit import Status

# How long an exposure may outlast its time before expose() gives up waiting for the shutter
# to close: the unit's clock against ours, and the requests queued at the panel.
EXPOSURE_GRACE_SECONDS = 10
# How often expose() reads the status while the time runs, and once it has passed.
_EXPOSURE_POLL_SECONDS = 0.5
_EXPOSURE_END_POLL_SECONDS = 0.1

_VERSION_MIN = 10
_VERSION_MAX = 99
_LARGEST_NUMBER = 9999


def connect(port):
    """The panel that holds `port`, ready for commands.

    `port` is the unit's port as the panel names it: a device such as "/dev/ttyUSB0" (any of
    its names) on Linux, "COM3" (or "SIM", the simulated unit) on Windows. Raises NoPanel when
    no panel holds it, or none of the user's own; Timeout when the panel does not take the
    connection within a second (a panel that hangs); ValueError for a name that is no port.
    """
    if os.name == "nt":
        from .win32_pipe import open_link
    else:
        from .unix_socket import open_link
    return Panel(open_link(port))


class Panel:
    """The panel that holds the unit's port, and through it the unit: what connect() gives.

    Every call sends one command and waits for its answer, at most 30 s. The panel runs it in
    turn with the operator's and other scripts' commands, and shows its effect as after the
    operator's own button. Use it in a `with` block, or close() it. One Panel serves one
    thread at a time.

    Raised by every command: Refused when the unit refuses it; NoResponse when the unit does
    not answer (the panel then ends its session and the connection closes); PanelError when
    the panel will not send it; UnexpectedAnswer for an answer of the wrong kind;
    ConnectionClosed and Timeout as for send().
    """

    def __init__(self, link):
        self._link = link

    def __enter__(self):
        return self

    def __exit__(self, *exc_info):
        self.close()

    def __repr__(self):
        state = "closed" if self.closed else "open"
        return f"<orvane.Panel at {self.address} ({state})>"

    @property
    def address(self):
        """Where the panel was reached: its control socket's path, or its pipe's name."""
        return self._link.address

    @property
    def closed(self):
        """Whether the connection is closed; then every command raises ConnectionClosed."""
        return self._link.closed

    def close(self):
        """Closes the connection. The panel and its session go on."""
        self._link.close()

    def send(self, command):
        """Sends one command of the unit ("vv", "i2", "c0125") and returns the panel's answer
        line as it stands: "ACK", "REFUSED", "DATA 23", "NO_RESPONSE" or "ERROR reason".

        Raises only when the connection fails: ConnectionClosed when the panel has gone or the
        connection is closed, Timeout when no answer comes within 30 s (the connection is then
        closed too). After "NO_RESPONSE" the panel has ended its session, and the connection
        is closed. ValueError for a command with a line feed, which would be two.
        """
        if "\n" in command:
            raise ValueError(f"{command!r} holds a line feed: one command at a time")
        line = self._link.ask(command)
        if line == "NO_RESPONSE":
            self.close()
        return line

    # Reads.

    def version(self):
        """The unit's software version as the panel shows it: "2.3"."""
        return unit.version_text(self._number("vv", _VERSION_MIN, _VERSION_MAX))

    def lamp_hours(self):
        """The hours the lamp has burnt: 1234."""
        return self._number("hh", 0, _LARGEST_NUMBER)

    def status(self):
        """The unit's status as the panel's LEDs show it: a Status of six flags."""
        return Status.from_value(self._number("uu", 0, _LARGEST_NUMBER))

    def intensity(self):
        """The intensity level in percent, as the panel shows it: 0, 12, 25, 50 or 100."""
        return unit.INTENSITY_LEVELS[self._number("ii", 0, len(unit.INTENSITY_LEVELS) - 1)]

    def exposure_time(self):
        """The unit's exposure time in seconds, to a tenth: 12.5."""
        return self._number("cc", unit.EXPOSURE_MIN_TENTHS, unit.EXPOSURE_MAX_TENTHS) / 10

    # Settings.

    def set_intensity(self, percent):
        """Sets the intensity level. ValueError for a percent not among 0, 12, 25, 50 and
        100."""
        self._ack(unit.intensity_command(percent))

    def set_exposure_time(self, seconds):
        """Sets the unit's exposure time for timed exposures. ValueError outside 0.2 to
        999.9 s, or more than a microsecond off a tenth of a second. The panel refuses it
        (PanelError) while a timed exposure counts down."""
        self._ack(unit.exposure_command(unit.exposure_tenths(seconds)))

    # Actions.

    def lamp_on(self):
        """Switches the lamp on. It warms up before status().lamp_ready; the shutter opens
        only then."""
        self._ack("bb")

    def lamp_off(self):
        """Switches the lamp off (without the question the panel asks its operator)."""
        self._ack("ss")

    def clear_alarm(self):
        """Clears the unit's alarm."""
        self._ask("aa", answers.ACK_OR_DATA)

    def open_shutter(self):
        """Opens the shutter until close_shutter(). The unit refuses (Refused) unless the
        lamp is ready and the intensity above 0%."""
        self._ack("mm")

    def close_shutter(self):
        """Closes the shutter, ending a timed exposure under way."""
        self._ack("zz")

    def expose(self, seconds):
        """A timed exposure of `seconds`: sets the exposure time, opens the shutter for it, and
        returns once the shutter is closed again (at the end of the time, or earlier when
        someone closes it). The panel counts it down as its own.

        ValueError and PanelError as for set_exposure_time(); Refused as for open_shutter().
        Timeout when the shutter is still open EXPOSURE_GRACE_SECONDS after the time has
        passed; it is then left open.
        """
        tenths = unit.exposure_tenths(seconds)
        self._ack(unit.exposure_command(tenths))
        self._ack("oo")
        # The unit's time runs from before the acknowledgement.
        end = time.monotonic() + tenths / 10
        while True:
            left = end - time.monotonic()
            time.sleep(min(_EXPOSURE_POLL_SECONDS, max(_EXPOSURE_END_POLL_SECONDS, left)))
            if not self.status().shutter_open:
                return
            if time.monotonic() > end + EXPOSURE_GRACE_SECONDS:
                raise Timeout(
                    f"the shutter is still open {EXPOSURE_GRACE_SECONDS} s after the end of "
                    f"an exposure of {tenths / 10} s"
                )

    def _ask(self, command, expected):
        return answers.result(command, self.send(command), expected)

    def _ack(self, command):
        self._ask(command, answers.ACK)

    def _number(self, command, lowest, highest):
        return answers.number(command, self.send(command), lowest, highest)
