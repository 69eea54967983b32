"""The module's face: its signatures as help() shows them agree with the
type stubs an editor reads."""

import ast
import pathlib

import pytest

import quorvane

STUBS = ast.parse((pathlib.Path(quorvane.__file__).parent / "__init__.pyi").read_text())
STUB_FUNCTIONS = {node.name: node for node in STUBS.body if isinstance(node, ast.FunctionDef)}


@pytest.mark.parametrize("name", ["links", "links_output", "parse", "archive", "kinds"])
def test_help_shows_the_stubs_parameters(name):
    stub = STUB_FUNCTIONS[name]
    wanted = [a.arg for a in stub.args.posonlyargs + stub.args.args] + ["*"] * bool(stub.args.kwonlyargs) + [
        a.arg for a in stub.args.kwonlyargs
    ]
    first_line = getattr(quorvane, name).__doc__.splitlines()[0]
    assert first_line.startswith(name + "(")
    inside = first_line[len(name) + 1 : first_line.rindex(")")]
    shown = [part.strip().split(":")[0] for part in inside.split(", ") if part.strip()]
    assert shown == wanted
    assert getattr(quorvane, name).__doc__.count("\n") > 2 or name == "kinds"


def test_every_name_the_package_exports_has_a_stub():
    stubbed = {n.name for n in STUBS.body if isinstance(n, (ast.FunctionDef, ast.ClassDef))}
    assert set(quorvane.__all__) <= stubbed
