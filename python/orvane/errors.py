"""What goes wrong when a script talks to the panel: every failure is an OrvaneError."""

# What each command asks, for messages a person reads.
_ASKS = {
    "uu": "the status",
    "hh": "the lamp hours",
    "vv": "the version",
    "ii": "the intensity",
    "cc": "the exposure time",
    "aa": "clear the alarm",
    "bb": "lamp on",
    "ss": "lamp off",
    "mm": "open the shutter",
    "oo": "a timed exposure",
    "zz": "close the shutter",
}
# The setters, by their letter and length: "i" and a digit, "c" and four digits.
_SETTERS = {"i": (2, "set the intensity"), "c": (5, "set the exposure time")}


def _named(command):
    """The command with what it asks: 'mm' (open the shutter)."""
    asks = _ASKS.get(command)
    length, setting = _SETTERS.get(command[:1], (None, None))
    if asks is None and len(command) == length:
        asks = setting
    return f"{command!r} ({asks})" if asks else repr(command)


class OrvaneError(Exception):
    """The base of every error of this package."""


class NoPanel(OrvaneError):
    """No panel holds the port: none runs, or it is not connected to the unit."""

    def __init__(self, port, detail=""):
        self.port = port
        text = (
            f"no panel serves {port} to scripts: start the Orvane Control Panel, "
            f"connect it to {port}, and run the script again"
        )
        super().__init__(f"{text} ({detail})" if detail else text)


class ConnectionClosed(OrvaneError):
    """The connection to the panel is closed: the panel ended its session or went away, or
    the script closed it."""


class Timeout(OrvaneError):
    """The panel did not take the connection within 1 s, or did not answer within 30 s.
    The connection is closed, since a late answer could not be told from the next one."""


class Refused(OrvaneError):
    """The unit refused the command (it answered "e")."""

    def __init__(self, command, line):
        self.command = command
        self.line = line
        super().__init__(f"the unit refused {_named(command)}")


class NoResponse(OrvaneError):
    """The unit did not answer the command. The panel has then ended its session, and the
    connection is closed: connect again once the panel is connected to the unit again."""

    def __init__(self, command, line):
        self.command = command
        self.line = line
        super().__init__(
            f"the unit did not answer {_named(command)}; the panel has ended its session"
        )


class PanelError(OrvaneError):
    """The panel would not send the command; `reason` says why ("busy", "the panel owns the
    session", "an exposure is counting down", ...)."""

    def __init__(self, command, line, reason):
        self.command = command
        self.line = line
        self.reason = reason
        super().__init__(f"the panel would not send {_named(command)}: {reason}")


class UnexpectedAnswer(OrvaneError):
    """An answer of the wrong kind for the command (an ACK to a query, a number out of range);
    `line` is the answer as it stands."""

    def __init__(self, command, line):
        self.command = command
        self.line = line
        super().__init__(f"the panel answered {line!r} to {_named(command)}")
