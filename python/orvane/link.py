"""One request a line, one answer a line, over whichever channel the system gives: the part
that the Unix socket and the Windows named pipe share."""

import time

from .errors import ConnectionClosed, Timeout

# Longer than a command that gets no answer after its five attempts, plus the requests and
# status reads the panel may run before it.
ANSWER_TIMEOUT_SECONDS = 30
# A panel whose queue of connections stays full may be hung: it is not waited for longer.
CONNECT_TIMEOUT_SECONDS = 1
# Longer than any answer a panel sends; a longer line is not one.
MAX_ANSWER_LENGTH = 4096


class Link:
    """A connection to the panel. A subclass moves the bytes: `_write`, `_read`, `_close`."""

    def __init__(self, address):
        self.address = address
        self._pending = b""  # what came after the last answer line
        self._open = True

    @property
    def closed(self):
        return not self._open

    def ask(self, request):
        """Sends `request` as one line and returns the answer line without its line feed.
        Raises ConnectionClosed when the panel goes away, Timeout when it does not answer
        within ANSWER_TIMEOUT_SECONDS; the link is closed after either, and after anything
        else that ends the wait."""
        if not self._open:
            raise ConnectionClosed(f"the connection to the panel at {self.address} is closed")
        deadline = time.monotonic() + ANSWER_TIMEOUT_SECONDS
        try:
            # A panel that turns a connection away answers first and then closes: its answer
            # may be waiting even when the request could not be sent.
            unsent = None
            try:
                self._write(request.encode("utf-8") + b"\n", deadline)
            except ConnectionClosed as error:
                unsent = error
            try:
                return self._read_line(deadline)
            except ConnectionClosed:
                if unsent is not None:
                    raise unsent from None
                raise
        except BaseException:
            # Whatever ended the wait (a time-out, the panel gone, Ctrl-C), this request's
            # answer may still come and would be read as the next one's.
            self.close()
            raise

    def close(self):
        if self._open:
            self._open = False
            self._close()

    def _read_line(self, deadline):
        while b"\n" not in self._pending:
            if len(self._pending) > MAX_ANSWER_LENGTH:
                raise ConnectionClosed(
                    f"the panel at {self.address} sent a line longer than any answer"
                )
            chunk = self._read(deadline)
            if not chunk:
                raise ConnectionClosed(
                    f"the panel at {self.address} closed the connection before it answered"
                )
            self._pending += chunk
        line, _, self._pending = self._pending.partition(b"\n")
        return line.decode("ascii", errors="backslashreplace")

    def _timed_out(self):
        return Timeout(
            f"the panel at {self.address} did not answer within {ANSWER_TIMEOUT_SECONDS} s"
        )

    # What a subclass gives.
    def _write(self, data, deadline):
        """Writes all of `data` by `deadline`: raises ConnectionClosed or Timeout otherwise."""
        raise NotImplementedError

    def _read(self, deadline):
        """The next bytes that arrive by `deadline`; b"" when the panel has closed the
        connection. Raises Timeout when nothing arrives by then."""
        raise NotImplementedError

    def _close(self):
        raise NotImplementedError
