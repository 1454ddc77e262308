"""The panel's answer lines, turned into results or exceptions.

One answer a line: ``ACK``, ``REFUSED``, ``DATA text``, ``NO_RESPONSE`` or ``ERROR reason``.
"""

from .errors import NoResponse, PanelError, Refused, UnexpectedAnswer

ACK = "ACK"
DATA = "DATA"
# clear_alarm: the unit answers "aa" with a data line, or may only acknowledge it.
ACK_OR_DATA = "ACK or DATA"

_DATA_PREFIX = "DATA "
_ERROR_PREFIX = "ERROR "


def result(command, line, expected):
    """What `line`, the answer to `command`, gives a script that expects `expected`: None for an
    ACK, the text of a DATA; an exception for anything else."""
    if line == "REFUSED":
        raise Refused(command, line)
    if line == "NO_RESPONSE":
        raise NoResponse(command, line)
    if line.startswith(_ERROR_PREFIX):
        raise PanelError(command, line, line[len(_ERROR_PREFIX):])
    if line == ACK and expected in (ACK, ACK_OR_DATA):
        return None
    if line.startswith(_DATA_PREFIX) and expected in (DATA, ACK_OR_DATA):
        return line[len(_DATA_PREFIX):]
    raise UnexpectedAnswer(command, line)


def number(command, line, lowest, highest):
    """The number of a DATA answer, read as the panel reads the unit's numbers (one to four
    decimal digits), when it lies from `lowest` to `highest`."""
    text = result(command, line, DATA)
    if not 1 <= len(text) <= 4 or any(c not in "0123456789" for c in text):
        raise UnexpectedAnswer(command, line)
    value = int(text)
    if not lowest <= value <= highest:
        raise UnexpectedAnswer(command, line)
    return value
