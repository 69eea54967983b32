"""quorvane.links and quorvane.links_output against quorvane-cli links on
the sample pages: the same links with the same fields, and the same output
bytes, for every kind and the options that change what is listed."""

import json

import pytest

import quorvane
from conftest import SAMPLE_PAGES, run_cli

# The sample pages hold a value no base resolves: its warning is looked at below.
pytestmark = pytest.mark.filterwarnings("ignore:1 value could not be resolved:quorvane.PageWarning")

BASE = "http://example.com/dir/page.html"

# The cli's options beside the module's arguments that mean the same.
OPTIONS = [
    ([], {}),
    (["--all"], {"all": True}),
    (["--base", BASE], {"base": BASE}),
    (["--resolve", "--base", BASE], {"resolve": True, "base": BASE}),
    (["--resolve", "--keep-schemes", "--base", BASE], {"resolve": True, "keep_schemes": True, "base": BASE}),
    (["--resolve", "--external", "--base", BASE], {"resolve": True, "external": True, "base": BASE}),
    (["--lenient"], {"lenient": True}),
    (["--lazy", "--all"], {"lazy": True, "all": True}),
    (["--charset", "auto"], {"charset": "auto"}),
]


def option_id(case):
    return " ".join(case[0]) or "plain"


@pytest.mark.parametrize("options", OPTIONS, ids=option_id)
@pytest.mark.parametrize("kind", quorvane.kinds())
@pytest.mark.parametrize("page", SAMPLE_PAGES, ids=lambda p: p.name)
def test_links_are_the_clis_jsonl_rows(page, kind, options):
    cli_options, arguments = options
    rows = [json.loads(line) for line in run_cli("links", kind, "--format", "jsonl", *cli_options, str(page)).splitlines()]
    links = quorvane.links(page.read_bytes(), kind, **arguments)
    got = [{"link": l.value, "text": l.text, "line": l.line, "col": l.col, "raw": l.raw} for l in links]
    want = [{k: row[k] for k in ("link", "text", "line", "col", "raw")} for row in rows]
    assert got == want
    if kind == "all":
        assert [l.path for l in links] == [row["path"] for row in rows]
    if arguments.get("resolve"):
        assert [(l.host, l.domain) for l in links] == [(row["host"], row["domain"]) for row in rows]
    else:
        assert all(l.host is None and l.domain is None for l in links)


@pytest.mark.parametrize("format", ["lines", "tsv", "jsonl", "csv"])
@pytest.mark.parametrize("options", OPTIONS[:4], ids=option_id)
@pytest.mark.parametrize("page", SAMPLE_PAGES, ids=lambda p: p.name)
def test_links_output_is_the_clis_output_byte_for_byte(page, options, format):
    cli_options, arguments = options
    want = run_cli("links", "page", "--format", format, *cli_options, str(page))
    assert quorvane.links_output(page.read_bytes(), "page", format=format, name=str(page), **arguments) == want


def test_a_str_page_and_its_utf8_bytes_give_the_same_links():
    page = next(p.read_bytes() for p in SAMPLE_PAGES if p.name == "wikipedia.html")
    assert quorvane.links(page.decode("utf-8"), "image", base=BASE) == quorvane.links(page, "image", base=BASE)
    assert quorvane.links(bytearray(page)) == quorvane.links(memoryview(page)) == quorvane.links(page)


# Small pages whose links show one rule each, beside what the cli gives for them on standard input.
SMALL_PAGES = [
    (b'<a href="x">X</a><a href="X">again</a>', "page", [], {}),
    (b'<a href="x">X</a><a href="X">again</a>', "page", ["--all"], {"all": True}),
    (b'<img src="a.png" alt="  An   image ">', "image", ["--base", BASE], {"base": BASE}),
    (b'<base href="http://other.example/b/"><a href="../up">u</a><a href="mailto:m@x">m</a>', "page",
     ["--resolve"], {"resolve": True}),
    (b'<a href="caf\xc3\xa9">\xc3\xa9</a>', "page", ["--resolve", "--base", "http://xn--caf-dma.example/"],
     {"resolve": True, "base": "http://xn--caf-dma.example/"}),
    (b'<a href="x">X</a><script>var s = "</scr" + "ipt>";</script><a href="y">Y</a>', "page", ["--lenient"],
     {"lenient": True}),
    (b'<a href="\xe9t\xe9">\xe9</a>', "page", ["--charset", "latin1"], {"charset": "latin1"}),
]


@pytest.mark.parametrize("page,kind,cli_options,arguments", SMALL_PAGES)
def test_small_pages_as_the_cli_reads_them_from_standard_input(page, kind, cli_options, arguments):
    want = run_cli("links", kind, "--format", "jsonl", *cli_options, "-", stdin=page)
    assert quorvane.links_output(page, kind, format="jsonl", **arguments) == want


def test_warnings_come_as_page_warnings():
    with pytest.warns(quorvane.PageWarning, match="ends the page"):
        assert [l.value for l in quorvane.links(b'<a href="x">x</a>\0<a href="y">y</a>')] == ["x"]
    with pytest.warns(quorvane.PageWarning, match="could not be resolved"):
        quorvane.links(b'<a href="http://[::1">x</a>', resolve=True)
