"""The unit's terms in the panel's words: status flags, intensity levels, exposure times."""

import math
import numbers
from dataclasses import dataclass

# The unit's five light levels in percent, as the panel's list shows them; level i is set
# with the command "i" and the digit i, and "ii" answers i.
INTENSITY_LEVELS = (0, 12, 25, 50, 100)

# Exposure times are counts of tenths of a second; the unit accepts 0.2 s to 999.9 s.
EXPOSURE_MIN_TENTHS = 2
EXPOSURE_MAX_TENTHS = 9999
# How far a time may lie from a whole tenth and still count as that tenth: what a float
# such as 0.1 + 0.2 carries off the decimal, and nothing a person would type.
_TENTH_TOLERANCE_SECONDS = 1e-6


@dataclass(frozen=True)
class Status:
    """The unit's status as the panel's LEDs show it."""

    alarm: bool
    lamp_on: bool
    lamp_ready: bool
    shutter_open: bool
    home_fault: bool  # the shutter did not reach its home position
    locked: bool  # the unit's front panel is locked

    @classmethod
    def from_value(cls, value):
        """The status that the unit's status number `value` stands for; the bits above the
        sixth carry nothing."""
        return cls(**{name: bool(value >> bit & 1) for name, bit in _STATUS_BITS})


# Which bit of the status number each flag is.
_STATUS_BITS = (
    ("alarm", 0),
    ("lamp_on", 1),
    ("shutter_open", 2),
    ("home_fault", 3),
    ("lamp_ready", 4),
    ("locked", 5),
)


def version_text(value):
    """The version as the panel shows it: the unit reports it times ten (23 is 2.3)."""
    return f"{value // 10}.{value % 10}"


def intensity_command(percent):
    """The command that sets the level of `percent`; ValueError for a percent not in
    INTENSITY_LEVELS."""
    if isinstance(percent, bool) or percent not in INTENSITY_LEVELS:
        raise ValueError(
            f"{percent!r} is no intensity level of the unit: one of "
            + ", ".join(str(level) for level in INTENSITY_LEVELS)
        )
    return f"i{INTENSITY_LEVELS.index(percent)}"


def exposure_tenths(seconds):
    """The count of tenths of a second that `seconds` stands for. ValueError outside 0.2 to
    999.9 s, or more than a microsecond off a whole tenth; TypeError for what is no number."""
    if isinstance(seconds, bool) or not isinstance(seconds, numbers.Real):
        raise TypeError(f"an exposure time is a number of seconds, not {seconds!r}")
    value = float(seconds)
    lowest = EXPOSURE_MIN_TENTHS / 10 - _TENTH_TOLERANCE_SECONDS
    highest = EXPOSURE_MAX_TENTHS / 10 + _TENTH_TOLERANCE_SECONDS
    if not (math.isfinite(value) and lowest <= value <= highest):
        raise ValueError(f"{seconds!r} s is outside the unit's exposure times, 0.2 to 999.9 s")
    tenths = round(value * 10)
    if abs(value - tenths / 10) > _TENTH_TOLERANCE_SECONDS:
        raise ValueError(f"{seconds!r} s is not a whole number of tenths of a second")
    return tenths


def exposure_command(tenths):
    """The command that sets the exposure time: "c" and the count in four digits."""
    return f"c{tenths:04d}"
