"""quorvane.parse: a document's elements, and that every object keeps what
it reads alive."""

import gc

import pytest

import quorvane

PAGE = b"""<html><head><title>T</title></head><body>
<div id="main" class="a b"><p>Hello &amp; <a href="/x" HREF="/dup" data-k='v'>the <b>link</b></a></p></div>
<ul><li>one</li><li>two</li></ul></body></html>"""


def test_an_element_reads_as_the_parser_gives_it():
    document = quorvane.parse(PAGE)
    (a,) = document.select("div#main a")
    assert (a.name, a.line, a.col) == ("A", 2, 43)
    assert a.attrs == {"href": "/dup", "data-k": "v"}
    assert (a.get("HREF"), a.get("data-k"), a.get("title"), a.get("title", "-")) == ("/dup", "v", None, "-")
    assert a.text == "the link"
    assert a.markup == '<a href="/dup" data-k="v">the <b>link</b></a>'  # the last of repeated attributes
    assert [c.name for c in a.children] == ["#TEXT", "B"]
    assert a.parent.name == "P" and a.parent.parent.get("id") == "main"
    assert document.parent is None and document.name == "#DOCUMENT"
    assert [li.text for li in document.select("li")] == ["one", "two"]
    assert a.parent.select("a") == [a] and a.parent.select("a")[0] is not a


@pytest.mark.parametrize(
    "page",
    [PAGE, PAGE.decode("utf-8"), bytearray(PAGE)],
    ids=["bytes", "str", "bytearray"],
)
def test_every_page_type_gives_the_same_tree(page):
    assert quorvane.parse(page).markup == quorvane.parse(PAGE).markup


def test_an_element_outlives_its_document_object():
    element = quorvane.parse(PAGE).select("a")[0]
    gc.collect()
    assert element.markup.startswith('<a href="/dup"') and element.text == "the link"
    assert [c.name for c in element.children] == ["#TEXT", "B"]
    # Its parent was reachable only through the document, which is gone.
    assert element.parent is None


def test_children_and_lists_outlive_everything_else():
    document = quorvane.parse(PAGE)
    bold = document.select("b")[0].children
    items = document.select("li")
    del document
    gc.collect()
    assert [c.markup for c in bold] == ["link"]
    assert [li.text for li in items] == ["one", "two"]


def test_html5_builds_the_tree_browsers_build():
    page = b'<table><a href="x">moved</a><tr><td>c</td></tr></table><p>one<p>two'
    document = quorvane.parse(page, html5=True)
    assert [p.text for p in document.select("p")] == ["one", "two"]
    (a,) = document.select("a")
    assert a.parent.name == "BODY"  # taken out of the table, before it
    assert [l.value for l in quorvane.links(page, html5=True)] == ["x"]
    # A page the parser's own rules refuse parses.
    assert quorvane.parse(b'<p>\n<a href="x"', html5=True).name == "#DOCUMENT"


def test_charset_and_lenient():
    assert quorvane.parse(b"<p>\xe9</p>", charset="latin1").select("p")[0].text == "\u00e9"
    assert quorvane.parse(b"<p>\xe9</p>", charset="utf-8").select("p")[0].text == "\ufffd"
    assert [a.get("href") for a in quorvane.parse(b'<a href="x">x</a><a href="y"', lenient=True).select("a")] == ["x"]
