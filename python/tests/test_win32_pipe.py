"""Windows: the pipe's client on a stand-in for the system's calls. Python does not run under
Wine here, so these show the decisions (which pipe, whose, how long) and what is closed after
each; that the calls reach Windows as declared is shown only on Windows itself."""

import ctypes
import importlib
import struct
import sys

import pytest

import orvane
from orvane.panel import Panel

INVALID_HANDLE = ctypes.c_void_p(-1).value
ERROR_FILE_NOT_FOUND = 2
ERROR_BROKEN_PIPE = 109
ERROR_SEM_TIMEOUT = 121
ERROR_PIPE_BUSY = 231
ERROR_IO_PENDING = 997
WAIT_TIMEOUT = 0x102
OUR_SID = 0x5100
OTHER_SID = 0x5200


class Function:
    """A function of a DLL: takes the declarations of restype and argtypes, and calls `act`."""

    def __init__(self, act):
        self._act = act

    def __call__(self, *args):
        return self._act(*args)


def value(argument):
    return getattr(argument, "value", argument)


class System:
    """Windows as far as the pipe's client sees it: pipes by name with their owner, and for
    each the chunks a read returns (b"" a broken pipe, None a read that never ends)."""

    def __init__(self):
        self.pipes = {}
        self.busy = set()
        self.opened = []
        self.handles = set()
        self.written = b""
        self.cancelled = 0
        self.last_error = 0
        self._next = 100
        self._count = 0

    def dll(self, name):
        return type("DLL", (), {"__getattr__": lambda _, f: Function(getattr(self, f))})()

    def _handle(self):
        self._next += 1
        self.handles.add(self._next)
        return self._next

    def _fail(self, error, result=False):
        self.last_error = error
        return result

    def CreateFileW(self, name, access, share, security, disposition, flags, template):
        self.opened.append(name)
        if name not in self.pipes:
            return self._fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE)
        if name in self.busy:
            return self._fail(ERROR_PIPE_BUSY, INVALID_HANDLE)
        self.pipe = self.pipes[name]
        return self._handle()

    def WaitNamedPipeW(self, name, milliseconds):
        return self._fail(ERROR_SEM_TIMEOUT)

    def CreateEventW(self, security, manual, initial, name):
        return self._handle()

    def CloseHandle(self, handle):
        self.handles.remove(value(handle))
        return True

    def GetCurrentProcess(self):
        return -1

    def OpenProcessToken(self, process, access, token):
        token._obj.value = self._handle()
        return True

    def GetTokenInformation(self, token, kind, buffer, size, needed):
        if buffer is None:
            needed._obj.value = 16
            return self._fail(122)
        struct.pack_into("P", buffer, 0, OUR_SID)
        return True

    def GetSecurityInfo(self, handle, kind, information, owner, group, dacl, sacl, descriptor):
        owner._obj.value = self.pipe["owner"]
        descriptor._obj.value = 0xD000
        return 0

    def EqualSid(self, first, second):
        return value(first) == value(second)

    def LocalFree(self, memory):
        return None

    def WriteFile(self, handle, buffer, size, count, overlapped):
        self.written += buffer.raw[:size]
        self._count = size
        return True

    def ReadFile(self, handle, buffer, size, count, overlapped):
        chunk = self.pipe["reads"].pop(0)
        if chunk is None:
            return self._fail(ERROR_IO_PENDING)
        if not chunk:
            return self._fail(ERROR_BROKEN_PIPE)
        buffer[: len(chunk)] = chunk
        self._count = len(chunk)
        # Under way at first, done by the wait.
        return self._fail(ERROR_IO_PENDING)

    def WaitForSingleObject(self, event, milliseconds):
        return WAIT_TIMEOUT if self.pipe["reads"] is None or self._count == 0 else 0

    def GetOverlappedResult(self, handle, overlapped, count, wait):
        count._obj.value = self._count
        self._count = 0
        return True

    def CancelIoEx(self, handle, overlapped):
        self.cancelled += 1
        return True


@pytest.fixture
def system(monkeypatch):
    """The client's module loaded on the stand-in, and unloaded after the test."""
    windows = System()
    monkeypatch.setattr(ctypes, "WinDLL", lambda name, use_last_error: windows.dll(name),
                        raising=False)
    monkeypatch.setattr(ctypes, "get_last_error", lambda: windows.last_error, raising=False)
    monkeypatch.setattr(ctypes, "FormatError", lambda code: f"error {code}", raising=False)
    windows.module = importlib.import_module("orvane.win32_pipe")
    yield windows
    del sys.modules["orvane.win32_pipe"]


PIPE = "\\\\.\\pipe\\orvane-COM3"


def test_own_pipe_carries_the_requests_and_closes_with_the_panel(system):
    system.pipes[PIPE] = {"owner": OUR_SID, "reads": [b"DATA 2", b"3\nACK\n"]}
    with Panel(system.module.open_link("\\\\.\\com3")) as panel:
        assert panel.address == PIPE
        assert panel.version() == "2.3"
        panel.lamp_on()
    assert system.opened == [PIPE]
    assert system.written == b"vv\nbb\n"
    assert system.handles == set()


# Pipes that get nothing: the exception, what it says, and the names the client opened.
REFUSED_PIPES = [
    ({}, set(), orvane.NoPanel, "no panel serves COM3 to scripts"),
    ({PIPE: {"owner": OTHER_SID, "reads": []}}, set(), orvane.NoPanel,
     "\\\\.\\pipe\\orvane-COM3 is not the user's own"),
    ({PIPE: {"owner": OUR_SID, "reads": []}}, {PIPE}, orvane.Timeout,
     "the panel at \\\\.\\pipe\\orvane-COM3 does not accept"),
]


@pytest.mark.parametrize("pipes, busy, error, words", REFUSED_PIPES)
def test_pipe_that_is_not_the_users_panel_gets_nothing(system, pipes, busy, error, words):
    system.pipes, system.busy = pipes, busy
    with pytest.raises(error) as raised:
        system.module.open_link("COM3")
    assert words in str(raised.value)
    assert set(system.opened) == {PIPE}
    assert system.written == b""
    assert system.handles == set()


def test_name_that_is_no_port_opens_nothing(system):
    with pytest.raises(ValueError):
        system.module.open_link("\\\\.\\pipe\\orvane-COM3")
    assert system.opened == []


# Reads that end a request: none that ends (cancelled at the deadline), or the panel gone.
ENDED_READS = [
    ([None], orvane.Timeout, 1),
    ([b""], orvane.ConnectionClosed, 0),
]


@pytest.mark.parametrize("reads, error, cancels", ENDED_READS)
def test_request_without_answer_ends_and_closes(system, reads, error, cancels):
    system.pipes[PIPE] = {"owner": OUR_SID, "reads": reads}
    panel = Panel(system.module.open_link("COM3"))
    with pytest.raises(error):
        panel.version()
    assert system.cancelled == cancels
    assert panel.closed
    assert system.handles == set()
