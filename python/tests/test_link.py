"""Answer lines cut from the bytes as they arrive, the part the socket and the pipe share."""

import pytest

import orvane
from orvane.link import MAX_ANSWER_LENGTH, Link


class ChunkedLink(Link):
    """Hands out `chunks` one read at a time; b"" is the panel closing the connection, an
    exception is raised. `unsendable` makes every write fail as on a closed connection."""

    def __init__(self, chunks, unsendable=False):
        super().__init__("chunked")
        self.sent = b""
        self.closes = 0
        self._chunks = list(chunks)
        self._unsendable = unsendable

    def _write(self, data, deadline):
        if self._unsendable:
            raise orvane.ConnectionClosed("the panel closed the connection")
        self.sent += data

    def _read(self, deadline):
        chunk = self._chunks.pop(0)
        if isinstance(chunk, BaseException):
            raise chunk
        return chunk

    def _close(self):
        self.closes += 1


def test_answers_split_and_joined_across_reads_come_one_a_request():
    link = ChunkedLink([b"DA", b"TA 2", b"3\nACK\nREF", b"USED\n"])
    assert [link.ask(r) for r in ("vv", "bb", "mm")] == ["DATA 23", "ACK", "REFUSED"]
    assert link.sent == b"vv\nbb\nmm\n"
    assert not link.closed


# What ends a request without an answer; the connection is closed after each, once.
FAILURES = [
    ([b"DATA 2", b""], orvane.ConnectionClosed, "closed the connection before it answered"),
    ([b"x" * (MAX_ANSWER_LENGTH + 1)], orvane.ConnectionClosed, "longer than any answer"),
    ([b"DATA", orvane.Timeout("no answer")], orvane.Timeout, "no answer"),
    ([KeyboardInterrupt()], KeyboardInterrupt, ""),
]


@pytest.mark.parametrize("chunks, error, words", FAILURES)
def test_request_without_answer_closes_the_connection(chunks, error, words):
    link = ChunkedLink(chunks)
    with pytest.raises(error, match=words):
        link.ask("vv")
    assert link.closed and link.closes == 1
    with pytest.raises(orvane.ConnectionClosed, match="is closed"):
        link.ask("vv")
    link.close()
    assert link.closes == 1


def test_answer_of_a_panel_that_turned_the_connection_away_is_read():
    link = ChunkedLink([b"ERROR busy\n"], unsendable=True)
    assert link.ask("vv") == "ERROR busy"


def test_request_that_cannot_be_sent_and_gets_no_answer_says_so():
    link = ChunkedLink([b""], unsendable=True)
    with pytest.raises(orvane.ConnectionClosed, match="the panel closed the connection$"):
        link.ask("vv")
    assert link.closed
