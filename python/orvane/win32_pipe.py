"""Windows: the panel's named pipe, with overlapped I/O so that every wait is bounded."""

import ctypes
import time
from ctypes import byref, wintypes

from .errors import ConnectionClosed, NoPanel, OrvaneError, Timeout
from .link import CONNECT_TIMEOUT_SECONDS, Link
from .pipe_name import pipe_name

_kernel32 = ctypes.WinDLL("kernel32", use_last_error=True)
_advapi32 = ctypes.WinDLL("advapi32", use_last_error=True)

_GENERIC_READ = 0x80000000
_GENERIC_WRITE = 0x40000000
_OPEN_EXISTING = 3
_FILE_FLAG_OVERLAPPED = 0x40000000
# Identification only: a server that is not the panel learns who we are and cannot act as us.
_SECURITY_SQOS_PRESENT = 0x00100000
_SECURITY_IDENTIFICATION = 0x00010000
_INVALID_HANDLE_VALUE = wintypes.HANDLE(-1).value
_ERROR_FILE_NOT_FOUND = 2
_ERROR_BROKEN_PIPE = 109
_ERROR_PIPE_BUSY = 231
_ERROR_IO_PENDING = 997
_WAIT_OBJECT_0 = 0
_SE_KERNEL_OBJECT = 6
_OWNER_SECURITY_INFORMATION = 1
_TOKEN_QUERY = 0x0008
_TOKEN_USER = 1
_READ_SIZE = 512


class _Overlapped(ctypes.Structure):
    _fields_ = [
        ("Internal", ctypes.c_size_t),
        ("InternalHigh", ctypes.c_size_t),
        ("Offset", wintypes.DWORD),
        ("OffsetHigh", wintypes.DWORD),
        ("hEvent", wintypes.HANDLE),
    ]


def _bind(dll, name, restype, *argtypes):
    function = getattr(dll, name)
    function.restype = restype
    function.argtypes = argtypes
    return function


_LPOVERLAPPED = ctypes.POINTER(_Overlapped)
_CreateFileW = _bind(
    _kernel32, "CreateFileW", wintypes.HANDLE, wintypes.LPCWSTR, wintypes.DWORD,
    wintypes.DWORD, wintypes.LPVOID, wintypes.DWORD, wintypes.DWORD, wintypes.HANDLE,
)
_WaitNamedPipeW = _bind(_kernel32, "WaitNamedPipeW", wintypes.BOOL, wintypes.LPCWSTR,
                        wintypes.DWORD)
_CreateEventW = _bind(_kernel32, "CreateEventW", wintypes.HANDLE, wintypes.LPVOID,
                      wintypes.BOOL, wintypes.BOOL, wintypes.LPCWSTR)
_WriteFile = _bind(_kernel32, "WriteFile", wintypes.BOOL, wintypes.HANDLE, wintypes.LPCVOID,
                   wintypes.DWORD, wintypes.LPDWORD, _LPOVERLAPPED)
_ReadFile = _bind(_kernel32, "ReadFile", wintypes.BOOL, wintypes.HANDLE, wintypes.LPVOID,
                  wintypes.DWORD, wintypes.LPDWORD, _LPOVERLAPPED)
_GetOverlappedResult = _bind(_kernel32, "GetOverlappedResult", wintypes.BOOL, wintypes.HANDLE,
                             _LPOVERLAPPED, wintypes.LPDWORD, wintypes.BOOL)
_WaitForSingleObject = _bind(_kernel32, "WaitForSingleObject", wintypes.DWORD,
                             wintypes.HANDLE, wintypes.DWORD)
_CancelIoEx = _bind(_kernel32, "CancelIoEx", wintypes.BOOL, wintypes.HANDLE, _LPOVERLAPPED)
_CloseHandle = _bind(_kernel32, "CloseHandle", wintypes.BOOL, wintypes.HANDLE)
_GetCurrentProcess = _bind(_kernel32, "GetCurrentProcess", wintypes.HANDLE)
_LocalFree = _bind(_kernel32, "LocalFree", wintypes.HLOCAL, wintypes.HLOCAL)
_OpenProcessToken = _bind(_advapi32, "OpenProcessToken", wintypes.BOOL, wintypes.HANDLE,
                          wintypes.DWORD, ctypes.POINTER(wintypes.HANDLE))
_GetTokenInformation = _bind(_advapi32, "GetTokenInformation", wintypes.BOOL,
                             wintypes.HANDLE, ctypes.c_int, wintypes.LPVOID, wintypes.DWORD,
                             wintypes.LPDWORD)
_GetSecurityInfo = _bind(
    _advapi32, "GetSecurityInfo", wintypes.DWORD, wintypes.HANDLE, ctypes.c_int,
    wintypes.DWORD, ctypes.POINTER(wintypes.LPVOID), ctypes.POINTER(wintypes.LPVOID),
    ctypes.POINTER(wintypes.LPVOID), ctypes.POINTER(wintypes.LPVOID),
    ctypes.POINTER(wintypes.LPVOID),
)
_EqualSid = _bind(_advapi32, "EqualSid", wintypes.BOOL, wintypes.LPVOID, wintypes.LPVOID)


def _milliseconds_until(deadline):
    return max(0, int((deadline - time.monotonic()) * 1000))


class PipeLink(Link):
    def __init__(self, handle, event, name):
        super().__init__(name)
        self._handle = handle
        # One event serves the write and the reads: one operation is under way at a time.
        self._event = event

    def _write(self, data, deadline):
        while data:
            buffer = ctypes.create_string_buffer(data, len(data))
            error, written = self._overlapped(
                lambda o: _WriteFile(self._handle, buffer, len(data), None, o), deadline
            )
            if error:
                raise ConnectionClosed(
                    f"the panel at {self.address} closed the connection: "
                    f"{ctypes.FormatError(error)}"
                )
            data = data[written:]

    def _read(self, deadline):
        buffer = ctypes.create_string_buffer(_READ_SIZE)
        error, got = self._overlapped(
            lambda o: _ReadFile(self._handle, buffer, _READ_SIZE, None, o), deadline
        )
        # A pipe has no half-close: the panel's end gone is a broken pipe.
        if error == _ERROR_BROKEN_PIPE:
            return b""
        if error:
            raise ConnectionClosed(
                f"the connection to the panel at {self.address} failed: "
                f"{ctypes.FormatError(error)}"
            )
        return buffer.raw[:got]

    def _overlapped(self, start, deadline):
        """Runs `start(overlapped)` until it ends or the deadline passes, when it is cancelled.
        The error code (0 when it succeeded) and the byte count."""
        overlapped = _Overlapped(hEvent=self._event)
        done = wintypes.DWORD()
        if not start(byref(overlapped)):
            error = ctypes.get_last_error()
            if error != _ERROR_IO_PENDING:
                return error, 0
            if _WaitForSingleObject(self._event, _milliseconds_until(deadline)) != _WAIT_OBJECT_0:
                _CancelIoEx(self._handle, byref(overlapped))
                # Until the cancel has ended the operation, the system may still write into
                # `overlapped` and the buffer.
                _GetOverlappedResult(self._handle, byref(overlapped), byref(done), True)
                raise self._timed_out()
        # The count of an operation that ended at once is read here too: Wine leaves the
        # call's own count alone.
        if not _GetOverlappedResult(self._handle, byref(overlapped), byref(done), False):
            return ctypes.get_last_error(), 0
        return 0, done.value

    def _close(self):
        _CloseHandle(self._handle)
        _CloseHandle(self._event)


def open_link(port):
    """The connection to the panel that holds `port` (COM3, com3, \\\\.\\COM3 or SIM)."""
    name = pipe_name(port)
    handle = _open_pipe(name, port)
    try:
        # Only a pipe of the user's own: anyone may make a pipe of that name first.
        if not _owned_by_user(handle):
            raise NoPanel(port, f"{name} is not the user's own")
        event = _CreateEventW(None, True, False, None)
        if not event:
            raise OrvaneError(f"no event to wait on {name}: "
                              f"{ctypes.FormatError(ctypes.get_last_error())}")
        return PipeLink(handle, event, name)
    except BaseException:
        _CloseHandle(handle)
        raise


def _open_pipe(name, port):
    deadline = time.monotonic() + CONNECT_TIMEOUT_SECONDS
    while True:
        handle = _CreateFileW(
            name, _GENERIC_READ | _GENERIC_WRITE, 0, None, _OPEN_EXISTING,
            _FILE_FLAG_OVERLAPPED | _SECURITY_SQOS_PRESENT | _SECURITY_IDENTIFICATION, None,
        )
        if handle != _INVALID_HANDLE_VALUE:
            return handle
        error = ctypes.get_last_error()
        if error == _ERROR_FILE_NOT_FOUND:
            raise NoPanel(port)
        if error != _ERROR_PIPE_BUSY:
            raise OrvaneError(f"{name} cannot be opened: {ctypes.FormatError(error)}")
        # Every instance taken: the panel makes the next once it has looked at the last
        # connection. A wait of 0 would be the pipe's default wait, not none.
        left = _milliseconds_until(deadline)
        if left == 0 or not _WaitNamedPipeW(name, left):
            if ctypes.get_last_error() == _ERROR_FILE_NOT_FOUND:
                raise NoPanel(port)
            raise Timeout(f"the panel at {name} does not accept")


def _owned_by_user(handle):
    """Whether the pipe's owner is the user that this process runs as."""
    owner = wintypes.LPVOID()
    descriptor = wintypes.LPVOID()
    if _GetSecurityInfo(handle, _SE_KERNEL_OBJECT, _OWNER_SECURITY_INFORMATION, byref(owner),
                        None, None, None, byref(descriptor)) != 0:
        return False
    try:
        token_user = _token_user()
        if token_user is None:
            return False
        # TOKEN_USER begins with the user's SID_AND_ATTRIBUTES, which begins with the SID.
        user_sid = ctypes.cast(token_user, ctypes.POINTER(wintypes.LPVOID))[0]
        return bool(_EqualSid(owner, user_sid))
    finally:
        _LocalFree(descriptor)


def _token_user():
    """The process token's TOKEN_USER, in a buffer that must outlive the use of its SID."""
    token = wintypes.HANDLE()
    if not _OpenProcessToken(_GetCurrentProcess(), _TOKEN_QUERY, byref(token)):
        return None
    try:
        size = wintypes.DWORD()
        _GetTokenInformation(token, _TOKEN_USER, None, 0, byref(size))
        buffer = ctypes.create_string_buffer(size.value)
        if size.value == 0 or not _GetTokenInformation(token, _TOKEN_USER, buffer, size,
                                                       byref(size)):
            return None
        return buffer
    finally:
        _CloseHandle(token)
