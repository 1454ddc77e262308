"""The package as it ships: the Python it promises, and the project's one version."""

import ast
import os
from pathlib import Path

import pytest

import orvane

PACKAGE = Path(orvane.__file__).parent


@pytest.mark.parametrize("module", sorted(PACKAGE.glob("*.py")), ids=lambda path: path.name)
def test_module_is_python_3_9(module):
    # Syntax only: what a newer Python accepts and 3.9 does not (match, except*, ...).
    ast.parse(module.read_text(), str(module), feature_version=(3, 9))


def test_version_is_the_projects():
    version = os.environ.get("ORVANE_VERSION")
    if not version:
        pytest.skip("ORVANE_VERSION names no version (ctest sets it)")
    assert orvane.__version__ == version


def test_every_public_name_is_documented():
    for name in orvane.__all__:
        if callable(getattr(orvane, name)):
            assert getattr(orvane, name).__doc__, f"orvane.{name} has no docstring"
    for name, member in vars(orvane.Panel).items():
        if callable(member) and not name.startswith("_"):
            assert member.__doc__, f"Panel.{name} has no docstring"
