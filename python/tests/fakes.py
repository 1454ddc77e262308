"""Panels made of canned answers, for the client's tests without a panel."""

from orvane.link import Link


class CannedLink(Link):
    """A panel that answers each request line with `answer(request)`, or closes the connection
    when that is None. `requests` holds every request line it heard."""

    def __init__(self, answer):
        super().__init__("canned")
        self.requests = []
        self._answer = answer
        self._out = b""

    def _write(self, data, deadline):
        for request in data.decode().split("\n")[:-1]:
            self.requests.append(request)
            line = self._answer(request)
            self._out += b"" if line is None else line.encode() + b"\n"

    def _read(self, deadline):
        out, self._out = self._out, b""
        return out

    def _close(self):
        pass


def answering(answers):
    """An answer function from a table of request: answer line."""
    return lambda request: answers.get(request)
