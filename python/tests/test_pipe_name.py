"""Windows: which names are ports, and the pipe each one finds."""

import pytest

from orvane.pipe_name import canonical_port, pipe_name

PORTS = [
    ("COM1", "COM1"),
    ("com3", "COM3"),
    ("Com42", "COM42"),
    ("COM255", "COM255"),
    ("\\\\.\\COM3", "COM3"),
    ("\\\\.\\com255", "COM255"),
    ("SIM", "SIM"),
    ("sim", "SIM"),
]

NOT_PORTS = [
    "", "COM", "COM0", "COM256", "COM1000", "COM03", "COM-1", "COM 3", "COM3 ", " COM3",
    "COM3\x00", "COM3\n", "LPT1", "CON", "SIMULATOR", "sım", "COM\u0663", "\uff23\uff2f\uff2d1",
    "\\\\.\\", "\\\\.\\pipe\\orvane-COM3", "\\\\?\\COM3", "..\\COM3", "C:\\COM3", "/dev/ttyUSB0",
    "COM3\\..\\..\\other",
]


@pytest.mark.parametrize("port, canonical", PORTS)
def test_port_names_of_one_port_find_one_pipe(port, canonical):
    assert canonical_port(port) == canonical
    assert pipe_name(port) == "\\\\.\\pipe\\orvane-" + canonical


@pytest.mark.parametrize("name", NOT_PORTS)
def test_other_names_never_become_a_pipe_name(name):
    with pytest.raises(ValueError, match="COM1 to COM255, or SIM"):
        pipe_name(name)
