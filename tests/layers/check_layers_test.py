#!/usr/bin/env python3
"""The layer check on small trees made for each case: it passes every allowed edge and fails
on each kind of include against the direction, so it cannot go green by accepting all."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-layers"

# One header in each layer, each including nothing.
BASE_TREE = {
    "base/clock.h": "",
    "link/port.h": "",
    "script_service/server.h": "",
    "sim/model.h": "",
    "ui/window.h": "",
    "ui/qt/shell.h": "",
    "ui/win32/shell.h": "",
    "controller/dialog.h": "",
    "app/app.h": "",
    "tools/ctl.h": "",
    "cmake/config.h": "",
}

# Every edge the layers may have, and the generated version header from two of them.
ALLOWED_TREE = {
    "link/port.cpp": '#include "link/port.h"\n#include "base/clock.h"\n',
    "sim/model.cpp": '#include "sim/model.h"\n#include "link/port.h"\n#include "base/clock.h"\n',
    "ui/window.cpp": '#include "link/port.h"\n#include "base/clock.h"\n',
    "script_service/server.cpp": '#include "ui/window.h"\n#include "link/port.h"\n'
                                 '#include "base/clock.h"\n',
    "controller/dialog.cpp": '#include "script_service/server.h"\n#include "ui/window.h"\n'
                             '#include "link/port.h"\n#include "base/clock.h"\n',
    "ui/qt/shell.cpp": '#include "ui/window.h"\n#include "ui/qt/shell.h"\n'
                       '#include "base/clock.h"\n',
    "ui/win32/shell.cpp": '#include "ui/window.h"\n#include "ui/win32/shell.h"\n'
                          '#include "base/clock.h"\n',
    "app/main_win32.cpp": '#include "ui/win32/shell.h"\n#include "ui/window.h"\n',
    "app/main.cpp": '#include "ui/qt/shell.h"\n#include "controller/dialog.h"\n'
                    '#include "link/port.h"\n#include "sim/model.h"\n#include "base/clock.h"\n'
                    '#include "orvane_version.h"\n#include <memory>\n',
    "tools/ctl.cpp": '#include "script_service/server.h"\n#include "link/port.h"\n'
                     '#include "sim/model.h"\n#include "base/clock.h"\n'
                     '#include "orvane_version.h"\n',
    "tests/app_test.cpp": '#include "app/app.h"\n#include "tools/ctl.h"\n',
    "bench/shell_bench.cpp": '#include "ui/qt/shell.h"\n',
}

# One file with one include against the direction: (file, its text, what the check says).
REFUSED = [
    ("link/upward.cpp", '#include "controller/dialog.h"\n',
     'link/upward.cpp:1: includes "controller/dialog.h" of controller; '
     "link may include base"),
    ("base/upward.cpp", '#include "link/port.h"\n',
     'base/upward.cpp:1: includes "link/port.h" of link; base may include nothing but itself'),
    ("sim/upward.cpp", '\n#include "ui/window.h"\n',
     'sim/upward.cpp:2: includes "ui/window.h" of ui; sim may include base, link'),
    ("link/service_user.cpp", '#include "script_service/server.h"\n',
     "of script_service; link may"),
    ("ui/service_user.cpp", '#include "script_service/server.h"\n', "of script_service; ui may"),
    ("ui/qt/dialog_user.cpp", '#include "controller/dialog.h"\n', "of controller; ui/qt may"),
    ("ui/qt/port_user.cpp", '#include "link/port.h"\n', "of link; ui/qt may"),
    ("ui/win32/dialog_user.cpp", '#include "controller/dialog.h"\n',
     "of controller; ui/win32 may"),
    ("ui/win32/qt_user.cpp", '#include "ui/qt/shell.h"\n', "of ui/qt; ui/win32 may"),
    ("ui/qt/win32_user.cpp", '#include "ui/win32/shell.h"\n', "of ui/win32; ui/qt may"),
    ("ui/contract.h", '#include "ui/qt/shell.h"\n', 'includes "ui/qt/shell.h" of ui/qt'),
    ("controller/shell_user.cpp", '#include "ui/qt/shell.h"\n', "of ui/qt; controller may"),
    ("ui/qt/program.cpp", '#include "app/app.h"\n', "of app; ui/qt may"),
    ("tools/panel.cpp", '#include "controller/dialog.h"\n', "of controller; tools may"),
    ("controller/sim_user.cpp", '#include "sim/model.h"\n', "of sim; controller may"),
    # As the compiler finds them: beside the including file, and from the root in brackets.
    ("link/relative.cpp", '#include "../controller/dialog.h"\n', "of controller"),
    ("ui/beside.cpp", '#include "qt/shell.h"\n', 'includes "qt/shell.h" of ui/qt'),
    ("link/bracketed.cpp", "#  include <controller/dialog.h>\n", "of controller"),
    ("link/typo.cpp", '#include "link/prot.h"\n', '"link/prot.h", which is no file of the tree'),
    # A folder of its own must be given a place among the layers first.
    ("tests/config_test.cpp", '#include "cmake/config.h"\n', "which lies outside every layer"),
]


def make_tree(directory, files):
    for name, text in files.items():
        path = pathlib.Path(directory) / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


def check(files, *options):
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, files)
        return subprocess.run([sys.executable, str(CHECKER), *options, root],
                              capture_output=True, text=True, check=False)


class CheckLayersTest(unittest.TestCase):
    def test_every_allowed_edge_passes(self):
        result = check(BASE_TREE | ALLOWED_TREE, "--graph")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        self.assertIn("app -> ui/qt (1)", result.stdout.splitlines())
        self.assertIn("ui/qt -> ui (1)", result.stdout.splitlines())
        self.assertIn("app -> ui/win32 (1)", result.stdout.splitlines())
        self.assertIn("ui/win32 -> ui (1)", result.stdout.splitlines())
        self.assertIn("app -> ui (1)", result.stdout.splitlines())

    def test_an_include_against_the_direction_fails(self):
        for name, text, message in REFUSED:
            with self.subTest(name):
                result = check(BASE_TREE | ALLOWED_TREE | {name: text})
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(message, result.stderr)
                self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)


if __name__ == "__main__":
    unittest.main()
