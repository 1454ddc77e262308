"""The Python client's tests: the package from this tree, and the panel that the build's test
launcher (tests/python/script_panel.cpp) runs with --simulate, offscreen and connected.

ctest names the launcher and orvane-ctl in ORVANE_SCRIPT_PANEL and ORVANE_CTL; without them
the tests that need a panel are skipped. Every wait here is bounded, so a panel that does not
start or does not end fails the test instead of holding the run.
"""

import os
import select
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

# The launcher gives the panel 20 s to connect and 20 s more to serve its socket.
_START_SECONDS = 45
_STOP_SECONDS = 10


class ScriptPanel:
    """The panel in a process of its own, serving the simulated unit's port to scripts."""

    def __init__(self, program, env):
        self._process = subprocess.Popen(
            [program], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env
        )
        try:
            self.socket, self.port = self._read_lines(2)
        except BaseException:
            self.stop()
            raise

    def control(self, line):
        """A control line of the simulated unit, as orvane-unitsim reads them."""
        self._process.stdin.write(line.encode() + b"\n")
        self._process.stdin.flush()

    def stop(self):
        """Ends the panel as SIGTERM ends it, and waits until it has gone."""
        if self._process.poll() is None:
            self._process.terminate()
        try:
            self._process.wait(_STOP_SECONDS)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
            pytest.fail(f"the panel did not end within {_STOP_SECONDS} s of SIGTERM")
        finally:
            self._process.stdin.close()
            self._process.stdout.close()

    def _read_lines(self, count):
        deadline = time.monotonic() + _START_SECONDS
        out = b""
        fd = self._process.stdout.fileno()
        while out.count(b"\n") < count:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                pytest.fail(f"the panel did not connect within {_START_SECONDS} s")
            chunk = os.read(fd, 4096)
            if not chunk:
                pytest.fail(f"the panel ended with status {self._process.wait()} before it served")
            out += chunk
        return out.decode().splitlines()[:count]


@pytest.fixture(scope="session")
def script_environment():
    """A runtime directory of the tests' own, so that no panel of the user's is found and
    nothing is left in the user's; orvane-ctl from the build first on the PATH."""
    program = os.environ.get("ORVANE_SCRIPT_PANEL")
    ctl = os.environ.get("ORVANE_CTL")
    if not program or not ctl:
        pytest.skip("ORVANE_SCRIPT_PANEL and ORVANE_CTL name no panel launcher (ctest sets them)")
    saved = {name: os.environ.get(name) for name in ("XDG_RUNTIME_DIR", "PATH")}
    with tempfile.TemporaryDirectory(prefix="orvane-python-") as runtime:
        os.environ["XDG_RUNTIME_DIR"] = runtime
        os.environ["PATH"] = str(Path(ctl).parent) + os.pathsep + os.environ.get("PATH", "")
        try:
            yield program
        finally:
            for name, value in saved.items():
                if value is None:
                    os.environ.pop(name, None)
                else:
                    os.environ[name] = value


@pytest.fixture(scope="session")
def shared_panel(script_environment):
    """One panel for the tests that leave it running; each sets the state it relies on."""
    panel = ScriptPanel(script_environment, dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    yield panel
    panel.stop()


@pytest.fixture
def own_panel(script_environment):
    """A panel of the test's own, for a test that ends its session."""
    panel = ScriptPanel(script_environment, dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    yield panel
    panel.stop()
