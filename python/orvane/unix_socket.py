"""Linux and other POSIX systems: the panel's control socket, found with orvane-ctl."""

import errno
import select
import shutil
import socket
import struct
import subprocess
import time

from .errors import ConnectionClosed, NoPanel, OrvaneError, Timeout
from .link import CONNECT_TIMEOUT_SECONDS, Link

# orvane-ctl's exit statuses that "socket" gives besides 0.
_CTL_NO_PANEL = 3
_CTL_USAGE = 64
# orvane-ctl waits at most a second for the panel; this bounds the rest of its run.
_CTL_TIMEOUT_SECONDS = 10


class SocketLink(Link):
    def __init__(self, sock, path):
        super().__init__(path)
        self._socket = sock

    def _write(self, data, deadline):
        while data:
            self._wait(select.POLLOUT, deadline)
            try:
                sent = self._socket.send(data)
            except (BlockingIOError, InterruptedError):
                continue
            except OSError as error:
                raise ConnectionClosed(
                    f"the panel at {self.address} closed the connection: {error.strerror}"
                ) from None
            data = data[sent:]

    def _read(self, deadline):
        while True:
            self._wait(select.POLLIN, deadline)
            try:
                return self._socket.recv(512)
            except (BlockingIOError, InterruptedError):
                continue
            except OSError as error:
                raise ConnectionClosed(
                    f"the connection to the panel at {self.address} failed: {error.strerror}"
                ) from None

    def _wait(self, events, deadline):
        poller = select.poll()
        poller.register(self._socket, events)
        left = deadline - time.monotonic()
        if left <= 0 or not poller.poll(left * 1000):
            raise self._timed_out()

    def _close(self):
        self._socket.close()


def open_link(port):
    """The connection to the panel that holds `port` (any of its names). orvane-ctl gives the
    socket only in a folder of the user's own that no one else may write, and only when a
    process of the user's serves it."""
    path = _socket_path(port)
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        # A connect waits only while the panel's queue of connections is full, and no longer
        # than the send time-out.
        sock.setsockopt(
            socket.SOL_SOCKET, socket.SO_SNDTIMEO, struct.pack("ll", CONNECT_TIMEOUT_SECONDS, 0)
        )
        try:
            sock.connect(path)
        except OSError as error:
            if error.errno == errno.EAGAIN:
                raise Timeout(f"the panel at {path} does not accept") from None
            # The session ended since orvane-ctl looked.
            raise NoPanel(port) from None
        sock.setblocking(False)
    except BaseException:
        sock.close()
        raise
    return SocketLink(sock, path)


def _socket_path(port):
    """Where the panel that holds `port` serves it, as orvane-ctl finds it."""
    ctl = shutil.which("orvane-ctl")
    if ctl is None:
        raise OrvaneError(
            "orvane-ctl, which finds the panel's socket, is not on the PATH: install the "
            "Orvane Control Panel, or add the folder that holds orvane-ctl to the PATH"
        )
    try:
        run = subprocess.run(
            [ctl, "--port", port, "socket"],
            stdin=subprocess.DEVNULL,
            capture_output=True,
            text=True,
            timeout=_CTL_TIMEOUT_SECONDS,
        )
    except subprocess.TimeoutExpired:
        raise Timeout(f"orvane-ctl did not say within {_CTL_TIMEOUT_SECONDS} s where the "
                      f"panel that holds {port} is") from None
    why = run.stderr.strip().removeprefix("orvane-ctl: ")
    if run.returncode == 0:
        return run.stdout.rstrip("\n")
    if run.returncode == _CTL_NO_PANEL:
        # The same status for a panel that hangs with the port.
        if why.endswith(" does not accept"):
            raise Timeout(why)
        raise NoPanel(port)
    if run.returncode == _CTL_USAGE:
        raise ValueError(f"{port!r} is no port: {why}")
    raise OrvaneError(f"orvane-ctl could not look for the panel that holds {port}: {why}")
