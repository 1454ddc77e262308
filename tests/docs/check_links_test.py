#!/usr/bin/env python3
"""The link check on small trees made for each case: it passes links that lead somewhere and
fails on each kind that does not, so it cannot go green by reading no links."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-links"

BASE_TREE = {
    "README.md": "# Tool\n\n## Quick start, step by step\n\n## Quick start, step by step\n",
    "docs/panel.md": "# The panel\n\n## `orvane-ctl`: the console\n\n```sh\n# not a heading\n```\n",
    "docs/images/panel.png": "",
}


def check(files):
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for name, text in {**BASE_TREE, **files}.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        return subprocess.run([sys.executable, str(CHECKER), str(root)], capture_output=True,
                              text=True)


class CheckLinksTest(unittest.TestCase):
    def test_links_that_lead_somewhere_pass(self):
        result = check({"docs/index.md": (
            "See [the start](../README.md#quick-start-step-by-step), its twin\n"
            "[again](../README.md#quick-start-step-by-step-1), [the console](panel.md#orvane-ctl-the-console),\n"
            "![shot](images/panel.png), [here](#index), [a folder](images) and\n"
            "[a site](https://example.org/x#y).\n\n# Index\n\n"
            "`[not a link](nowhere.md)`\n\n```\n[nor this](nowhere.md)\n```\n")})
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_each_kind_of_broken_link_fails(self):
        cases = {
            "missing file": "[x](nowhere.md)",
            "missing image": "![x](images/other.png)",
            "missing anchor": "[x](panel.md#the-window)",
            "anchor of a heading inside code": "[x](panel.md#not-a-heading)",
            "missing anchor in the same file": "[x](#elsewhere)",
            "link wrapped over two lines": "[the\nstart](../README.md#quick-start)",
        }
        for what, text in cases.items():
            with self.subTest(what):
                result = check({"docs/index.md": text + "\n"})
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn("docs/index.md", result.stderr)


if __name__ == "__main__":
    unittest.main()
