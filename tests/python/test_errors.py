"""What the module raises for what a caller or a page gets wrong."""

import pytest

import quorvane


@pytest.mark.parametrize(
    "call,error,match",
    [
        (lambda: quorvane.links(b"", "nope"), ValueError, r"unknown kind 'nope' \(page, image, script, css, all\)"),
        (lambda: quorvane.links(b"", external=True), ValueError, "external=True needs resolve=True"),
        (lambda: quorvane.links("<a>", charset="latin1"), ValueError, "a str page is text already"),
        (lambda: quorvane.links(12), TypeError, "a page is bytes .* not int"),
        (lambda: quorvane.links_output(b"", format="xml"), ValueError, "unknown format 'xml'"),
        (lambda: quorvane.parse(b"<p>").select("a["), ValueError, "bad selector"),
        (lambda: quorvane.archive(object()), TypeError, "a path or a binary file object"),
    ],
)
def test_wrong_arguments(call, error, match):
    with pytest.raises(error, match=match):
        call()


@pytest.mark.parametrize(
    "page,kind,message",
    [
        (b"\x1f\x8b\x08\x00rest", "not-html", "not HTML but gzip data: passed over"),
        (b"%PDF-1.7 ...", "not-html", "not HTML but a PDF document: passed over"),
    ],
)
def test_failed_pages_raise_error_with_the_clis_kind(page, kind, message):
    for call in (quorvane.links, quorvane.links_output):
        with pytest.raises(quorvane.Error) as raised:
            call(page)
        assert (raised.value.kind, raised.value.message) == (kind, message)


def test_an_unknown_charset_is_a_charset_error():
    with pytest.raises(quorvane.Error) as raised:
        quorvane.links(b"<a href=x>", charset="no-such-charset")
    assert raised.value.kind == "charset"


@pytest.mark.parametrize(
    "page,line,col",
    [
        (b'<p>\n\n  <a href="x"', 3, None),  # a tag without its ">"
        (b"<p>\n<!-- never closed", 2, None),
    ],
)
def test_parse_errors_say_where(page, line, col):
    for call in (quorvane.parse, quorvane.links):
        with pytest.raises(quorvane.ParseError) as raised:
            call(page)
        error = raised.value
        assert (error.kind, error.line, error.col) == ("parse", line, col)
        assert isinstance(error, quorvane.Error) and str(error) == error.message
    # A lenient parse reads such a page up to the cut.
    assert quorvane.parse(page, lenient=True).name == "#DOCUMENT"
