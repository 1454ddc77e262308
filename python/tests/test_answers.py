"""The panel's answer lines and what they give a script, without a panel."""

import pytest

import orvane
from orvane import answers
from orvane.answers import ACK, ACK_OR_DATA, DATA
from orvane.panel import Panel

from fakes import CannedLink, answering

# An answer line, the kind of answer the command expects, and what the script gets: a value,
# or the exception raised.
ANSWER_LINES = [
    ("ACK", ACK, None),
    ("DATA 23", DATA, "23"),
    (r"DATA \x00\\", DATA, r"\x00\\"),
    ("ACK", ACK_OR_DATA, None),
    ("DATA 0", ACK_OR_DATA, "0"),
    ("REFUSED", ACK, orvane.Refused),
    ("REFUSED", DATA, orvane.Refused),
    ("NO_RESPONSE", DATA, orvane.NoResponse),
    ("ERROR busy", ACK, orvane.PanelError),
    ("ERROR the panel owns the session", DATA, orvane.PanelError),
    ("ACK", DATA, orvane.UnexpectedAnswer),
    ("DATA 23", ACK, orvane.UnexpectedAnswer),
    ("DATA", DATA, orvane.UnexpectedAnswer),
    ("OK 23", DATA, orvane.UnexpectedAnswer),
    ("ack", ACK, orvane.UnexpectedAnswer),
    ("", ACK, orvane.UnexpectedAnswer),
]


@pytest.mark.parametrize("line, expected, outcome", ANSWER_LINES)
def test_answer_line_gives_a_result_or_an_exception(line, expected, outcome):
    if isinstance(outcome, type):
        with pytest.raises(outcome) as raised:
            answers.result("xx", line, expected)
        assert isinstance(raised.value, orvane.OrvaneError)
        assert raised.value.command == "xx"
        assert raised.value.line == line
    else:
        assert answers.result("xx", line, expected) == outcome


def test_panel_error_carries_the_reason():
    with pytest.raises(orvane.PanelError) as raised:
        answers.result("c0025", "ERROR an exposure is counting down", ACK)
    assert raised.value.reason == "an exposure is counting down"
    assert "an exposure is counting down" in str(raised.value)


def status(*flags):
    return orvane.Status(**{name: name in flags for name in (
        "alarm", "lamp_on", "lamp_ready", "shutter_open", "home_fault", "locked")})


# A call, its arguments, the answer line the panel gives, the command the call must send, and
# what the script gets: a value, or the exception raised.
CALLS = [
    ("version", (), "DATA 23", "vv", "2.3"),
    ("version", (), "DATA 10", "vv", "1.0"),
    ("version", (), "DATA 99", "vv", "9.9"),
    ("version", (), "DATA 9", "vv", orvane.UnexpectedAnswer),
    ("version", (), "DATA 100", "vv", orvane.UnexpectedAnswer),
    ("lamp_hours", (), "DATA 0", "hh", 0),
    ("lamp_hours", (), "DATA 9999", "hh", 9999),
    ("lamp_hours", (), "DATA 12345", "hh", orvane.UnexpectedAnswer),
    ("lamp_hours", (), "DATA 12a", "hh", orvane.UnexpectedAnswer),
    ("lamp_hours", (), "DATA -1", "hh", orvane.UnexpectedAnswer),
    ("lamp_hours", (), "ACK", "hh", orvane.UnexpectedAnswer),
    ("status", (), "DATA 0", "uu", status()),
    ("status", (), "DATA 37", "uu", status("alarm", "shutter_open", "locked")),
    ("status", (), "DATA 18", "uu", status("lamp_on", "lamp_ready")),
    ("status", (), "DATA 8", "uu", status("home_fault")),
    ("status", (), "DATA 63", "uu", status("alarm", "lamp_on", "lamp_ready", "shutter_open",
                                          "home_fault", "locked")),
    ("status", (), "DATA 64", "uu", status()),
    ("status", (), "DATA 12345", "uu", orvane.UnexpectedAnswer),
    ("intensity", (), "DATA 0", "ii", 0),
    ("intensity", (), "DATA 2", "ii", 25),
    ("intensity", (), "DATA 4", "ii", 100),
    ("intensity", (), "DATA 5", "ii", orvane.UnexpectedAnswer),
    ("exposure_time", (), "DATA 125", "cc", 12.5),
    ("exposure_time", (), "DATA 2", "cc", 0.2),
    ("exposure_time", (), "DATA 9999", "cc", 999.9),
    ("exposure_time", (), "DATA 1", "cc", orvane.UnexpectedAnswer),
    ("exposure_time", (), "DATA 10000", "cc", orvane.UnexpectedAnswer),
    ("set_intensity", (0,), "ACK", "i0", None),
    ("set_intensity", (12,), "ACK", "i1", None),
    ("set_intensity", (25.0,), "ACK", "i2", None),
    ("set_intensity", (100,), "ACK", "i4", None),
    ("set_intensity", (50,), "DATA 3", "i3", orvane.UnexpectedAnswer),
    ("set_exposure_time", (2.5,), "ACK", "c0025", None),
    ("set_exposure_time", (0.2,), "ACK", "c0002", None),
    ("set_exposure_time", (999.9,), "ACK", "c9999", None),
    ("set_exposure_time", (0.1 + 0.2,), "ACK", "c0003", None),
    ("set_exposure_time", (12,), "ACK", "c0120", None),
    ("set_exposure_time", (2.5000009,), "ACK", "c0025", None),
    ("set_exposure_time", (2.5,), "ERROR an exposure is counting down", "c0025",
     orvane.PanelError),
    ("lamp_on", (), "ACK", "bb", None),
    ("lamp_off", (), "ACK", "ss", None),
    ("clear_alarm", (), "DATA 0", "aa", None),
    ("clear_alarm", (), "ACK", "aa", None),
    ("open_shutter", (), "ACK", "mm", None),
    ("open_shutter", (), "REFUSED", "mm", orvane.Refused),
    ("close_shutter", (), "ACK", "zz", None),
    ("lamp_on", (), "DATA 0", "bb", orvane.UnexpectedAnswer),
    ("send", ("vv",), "DATA 23", "vv", "DATA 23"),
    ("send", ("xx",), "REFUSED", "xx", "REFUSED"),
    ("send", ("tt",), "ERROR the panel owns the session", "tt",
     "ERROR the panel owns the session"),
    ("send", ("vv",), "OK 23", "vv", "OK 23"),
]


@pytest.mark.parametrize("call, args, line, command, outcome", CALLS)
def test_call_sends_its_command_and_reads_the_answer(call, args, line, command, outcome):
    link = CannedLink(lambda request: line)
    panel = Panel(link)
    if isinstance(outcome, type):
        with pytest.raises(outcome) as raised:
            getattr(panel, call)(*args)
        assert raised.value.line == line
    else:
        assert getattr(panel, call)(*args) == outcome
    assert link.requests == [command]


# Arguments refused before anything is sent.
REFUSED_ARGUMENTS = [
    ("set_intensity", 13, ValueError),
    ("set_intensity", -1, ValueError),
    ("set_intensity", True, ValueError),
    ("set_intensity", "25", ValueError),
    ("set_exposure_time", 0.1, ValueError),
    ("set_exposure_time", 0.19, ValueError),
    ("set_exposure_time", 1000, ValueError),
    ("set_exposure_time", 999.95, ValueError),
    ("set_exposure_time", 0.15, ValueError),
    ("set_exposure_time", 2.5000011, ValueError),
    ("set_exposure_time", float("nan"), ValueError),
    ("set_exposure_time", float("inf"), ValueError),
    ("set_exposure_time", 1e308, ValueError),
    ("set_exposure_time", "2.5", TypeError),
    ("set_exposure_time", True, TypeError),
    ("expose", 0.05, ValueError),
    ("send", "vv\nbb", ValueError),
]


@pytest.mark.parametrize("call, argument, error", REFUSED_ARGUMENTS)
def test_argument_out_of_range_is_refused_before_sending(call, argument, error):
    link = CannedLink(lambda request: "ACK")
    with pytest.raises(error):
        getattr(Panel(link), call)(argument)
    assert link.requests == []


def test_no_response_ends_the_connection():
    for call in (lambda p: p.version(), lambda p: p.send("vv")):
        link = CannedLink(answering({"vv": "NO_RESPONSE"}))
        panel = Panel(link)
        try:
            call(panel)
        except orvane.NoResponse:
            pass
        assert panel.closed
        with pytest.raises(orvane.ConnectionClosed):
            panel.lamp_hours()
        assert link.requests == ["vv"]


def test_closed_panel_sends_nothing():
    link = CannedLink(answering({"vv": "DATA 23"}))
    with Panel(link) as panel:
        assert panel.version() == "2.3"
    assert panel.closed
    with pytest.raises(orvane.ConnectionClosed):
        panel.send("vv")
    assert link.requests == ["vv"]


def test_exposure_waits_until_the_shutter_is_closed():
    reads = iter(["DATA 22", "DATA 22", "DATA 18"])  # lamp ready; the shutter open, then closed
    link = CannedLink(lambda request: next(reads) if request == "uu" else "ACK")
    Panel(link).expose(0.2)
    assert link.requests == ["c0002", "oo", "uu", "uu", "uu"]


def test_exposure_that_does_not_end_is_reported_and_left_alone(monkeypatch):
    monkeypatch.setattr("orvane.panel.EXPOSURE_GRACE_SECONDS", 0.2)
    link = CannedLink(lambda request: "DATA 22" if request == "uu" else "ACK")
    with pytest.raises(orvane.Timeout, match="still open"):
        Panel(link).expose(0.2)
    assert link.requests[:2] == ["c0002", "oo"]
    assert set(link.requests[2:]) == {"uu"}


def test_exposure_refused_by_the_unit_waits_for_nothing():
    link = CannedLink(answering({"c0002": "ACK", "oo": "REFUSED"}))
    with pytest.raises(orvane.Refused):
        Panel(link).expose(0.2)
    assert link.requests == ["c0002", "oo"]
