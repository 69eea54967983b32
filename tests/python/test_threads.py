"""Threads over pages: each call works without the GIL, so many run at once
and each gives what it gives alone."""

from concurrent.futures import ThreadPoolExecutor

import pytest

import quorvane
from conftest import SAMPLE_PAGES

# A sample page holds a value that cannot be resolved: a warning each time.
pytestmark = pytest.mark.filterwarnings("ignore::quorvane.PageWarning")


def work(page):
    links = quorvane.links(page, "page", resolve=True, base="http://example.com/")
    document = quorvane.parse(page)
    return [l.value for l in links], len(document.select("a[href]")), quorvane.links_output(page, "image")


def test_threads_give_what_one_thread_gives():
    pages = [p.read_bytes() for p in SAMPLE_PAGES] * 8
    alone = [work(page) for page in pages]
    with ThreadPoolExecutor(max_workers=8) as pool:
        assert list(pool.map(work, pages)) == alone


def test_elements_of_documents_parsed_on_other_threads():
    pages = [p.read_bytes() for p in SAMPLE_PAGES]
    with ThreadPoolExecutor(max_workers=4) as pool:
        documents = list(pool.map(quorvane.parse, pages))
    with ThreadPoolExecutor(max_workers=4) as pool:
        texts = list(pool.map(lambda d: [a.text for a in d.select("a")], documents))
    assert texts == [[a.text for a in quorvane.parse(p).select("a")] for p in pages]
