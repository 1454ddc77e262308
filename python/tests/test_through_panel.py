"""The client against the panel as the program runs it with --simulate, offscreen and
connected; it finds the panel by the simulated unit's port, as a lab's script does."""

import os
import socket
import subprocess
import sys
import time
from pathlib import Path

import pytest

import orvane

EXAMPLE = Path(__file__).resolve().parents[2] / "examples" / "shutter_pulse_client.py"
# The launcher's unit warms up in 200 ms, and takes a control line soon; a test waiting for
# either asks again at most this often.
_STATUS_TRIES = 100
_STATUS_PAUSE_SECONDS = 0.1


def lamp_ready(panel):
    panel.lamp_on()
    for _ in range(_STATUS_TRIES):
        if panel.status().lamp_ready:
            return
        time.sleep(_STATUS_PAUSE_SECONDS)
    pytest.fail("the lamp did not become ready")


@pytest.fixture
def panel(shared_panel):
    with orvane.connect(shared_panel.port) as connected:
        assert connected.address == shared_panel.socket
        yield connected


def test_reads_of_each_kind(panel):
    assert panel.version() == "2.3"
    assert panel.lamp_hours() == 1234
    status = panel.status()
    assert isinstance(status, orvane.Status)
    assert status.locked  # the panel's session locks the unit's front panel
    assert panel.intensity() in orvane.INTENSITY_LEVELS
    assert isinstance(panel.exposure_time(), float)
    assert panel.send("vv") == "DATA 23"


def test_settings_read_back_as_set(panel):
    for percent in (0, 12, 25, 50, 100):
        panel.set_intensity(percent)
        assert panel.intensity() == percent
    for seconds, shown in ((0.2, 0.2), (2.5, 2.5), (999.9, 999.9), (0.1 + 0.2, 0.3), (7, 7.0)):
        panel.set_exposure_time(seconds)
        assert panel.exposure_time() == shown


def test_refusals_of_the_unit_and_of_the_panel(panel):
    panel.lamp_off()
    with pytest.raises(orvane.Refused) as refused:
        panel.open_shutter()  # the lamp is not ready
    assert refused.value.command == "mm"
    assert panel.send("mm") == "REFUSED"
    # The panel owns the session: send() hands the answer back as it stands.
    assert panel.send("tt") == "ERROR the panel owns the session"
    assert panel.version() == "2.3"


def test_exposure_time_is_not_set_while_the_panel_counts_one_down(panel):
    lamp_ready(panel)
    panel.set_intensity(25)
    panel.set_exposure_time(5)
    assert panel.send("oo") == "ACK"
    try:
        with pytest.raises(orvane.PanelError) as error:
            panel.set_exposure_time(2.5)
        assert error.value.reason == "an exposure is counting down"
    finally:
        panel.close_shutter()
    assert panel.exposure_time() == 5.0


def test_exposure_returns_with_the_shutter_closed(panel):
    lamp_ready(panel)
    panel.set_intensity(25)
    panel.expose(0.2)
    assert not panel.status().shutter_open
    assert panel.exposure_time() == 0.2


def run_example(port):
    return subprocess.run(
        [sys.executable, str(EXAMPLE), port],
        capture_output=True, text=True, timeout=60,
        env=dict(os.environ, PYTHONPATH=str(Path(orvane.__file__).parents[1])),
    )


def test_example_script_pulses_the_shutter(shared_panel, panel):
    readme = (EXAMPLE.parents[1] / "README.md").read_text()
    assert "```python\n" + EXAMPLE.read_text() + "```\n" in readme, (
        "README.md does not list " + EXAMPLE.name + " as it stands"
    )
    lamp_ready(panel)
    panel.set_intensity(25)
    run = run_example(shared_panel.port)
    assert (run.returncode, run.stdout, run.stderr) == (0, "the shutter was open for 0.2 s\n", "")
    panel.lamp_off()
    run = run_example(shared_panel.port)
    assert (run.returncode, run.stdout) == (1, "")
    assert run.stderr == "shutter_pulse_client: the unit refused 'mm' (open the shutter)\n"


def test_port_that_no_panel_holds(script_environment, tmp_path):
    port = str(tmp_path / "no-unit")
    with pytest.raises(orvane.NoPanel) as error:
        orvane.connect(port)
    assert error.value.port == port
    assert f"no panel serves {port} to scripts" in str(error.value)


def test_panel_that_does_not_accept_is_not_taken_for_none(script_environment):
    # A panel that hangs with the port: its socket where the panel serves /dev/orvane-hung,
    # and a queue of connections that stays full.
    folder = Path(os.environ["XDG_RUNTIME_DIR"]) / "orvane"
    folder.mkdir(mode=0o700, exist_ok=True)
    path = folder / "orvane-hung.sock"
    queued = []
    with socket.socket(socket.AF_UNIX) as listener:
        listener.bind(str(path))
        listener.listen(0)
        try:
            while True:
                client = socket.socket(socket.AF_UNIX)
                client.setblocking(False)
                queued.append(client)
                client.connect(str(path))
        except BlockingIOError:
            pass
        try:
            with pytest.raises(orvane.Timeout, match=f"the panel at {path} does not accept"):
                orvane.connect("/dev/orvane-hung")
        finally:
            for client in queued:
                client.close()
            path.unlink()


def test_panel_going_away_mid_session(own_panel):
    panel = orvane.connect(own_panel.port)
    assert panel.version() == "2.3"
    own_panel.stop()
    with pytest.raises(orvane.ConnectionClosed):
        panel.version()
    assert panel.closed
    with pytest.raises(orvane.NoPanel):
        orvane.connect(own_panel.port)


def test_unit_falling_silent_ends_the_session(own_panel):
    panel = orvane.connect(own_panel.port)
    own_panel.control("silent on")
    # The simulated unit takes the line in its own time, answering until then.
    with pytest.raises(orvane.NoResponse) as error:
        for _ in range(_STATUS_TRIES):
            panel.lamp_hours()
            time.sleep(_STATUS_PAUSE_SECONDS)
    assert error.value.command == "hh"
    assert panel.closed
    with pytest.raises(orvane.ConnectionClosed):
        panel.version()
    with pytest.raises(orvane.NoPanel):
        orvane.connect(own_panel.port)
