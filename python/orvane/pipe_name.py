"""Windows: the name of the pipe on which the panel serves a port, by the port's name."""

import re

PIPE_PREFIX = "\\\\.\\pipe\\orvane-"
_DEVICE_PREFIX = "\\\\.\\"
# COM1 to COM255, and SIM for the simulated unit; nothing else is a port of the panel's.
_PORT = re.compile(r"COM([1-9][0-9]{0,2})|SIM", re.ASCII)
_HIGHEST_COM = 255


def canonical_port(port):
    """The port as the panel names it: COM3 for com3, COM3 or \\\\.\\COM3, and SIM. ValueError
    for any other name, so that it never becomes a pipe name."""
    name = port[len(_DEVICE_PREFIX):] if port.startswith(_DEVICE_PREFIX) else port
    # ASCII only, before upper-casing: "sım" would become SIM.
    match = _PORT.fullmatch(name.upper()) if name.isascii() else None
    if match is None or (match.group(1) and int(match.group(1)) > _HIGHEST_COM):
        raise ValueError(f"{port!r} is no port of the panel: COM1 to COM255, or SIM")
    return match.group(0)


def pipe_name(port):
    """The pipe on which the panel that holds `port` serves scripts: \\\\.\\pipe\\orvane-COM3."""
    return PIPE_PREFIX + canonical_port(port)
