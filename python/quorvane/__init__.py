"""Quorvane in process: the HTML parser, the link rules of ``quorvane-cli
links`` and its web archive reader, for programs in Python.

    import quorvane
    for link in quorvane.links(page_bytes, "page", base="https://example.com/"):
        print(link.value, link.line, link.col)
    document = quorvane.parse(page_bytes)
    for a in document.select("a[href]"):
        print(a.get("href"), a.text)
    for record, links in quorvane.archive("crawl.warc.gz", "image"):
        print(record.uri, len(links))

Every call that parses or reads releases the GIL, so threads work on pages
at once. See help(quorvane.links), help(quorvane.parse), help(quorvane.archive).
"""

from ._quorvane import (
    Archive,
    Document,
    Element,
    Error,
    Link,
    PageWarning,
    ParseError,
    Record,
    __version__,
    archive,
    kinds,
    links,
    links_output,
    parse,
)

__all__ = [
    "Archive",
    "Document",
    "Element",
    "Error",
    "Link",
    "PageWarning",
    "ParseError",
    "Record",
    "archive",
    "kinds",
    "links",
    "links_output",
    "parse",
]
