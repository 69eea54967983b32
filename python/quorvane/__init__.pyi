# Type stubs of the package quorvane (its extension module _quorvane).
from os import PathLike
from typing import BinaryIO, Iterator, Literal

__version__: str

Page = bytes | bytearray | memoryview | str

class Error(Exception):
    kind: str
    message: str

class ParseError(Error):
    line: int | None
    col: int | None

class PageWarning(UserWarning): ...

class Link:
    @property
    def value(self) -> str: ...
    @property
    def raw(self) -> str: ...
    @property
    def text(self) -> str: ...
    @property
    def line(self) -> int | None: ...
    @property
    def col(self) -> int | None: ...
    @property
    def host(self) -> str | None: ...
    @property
    def domain(self) -> str | None: ...
    @property
    def path(self) -> str | None: ...

class Element:
    @property
    def name(self) -> str: ...
    @property
    def attrs(self) -> dict[str, str]: ...
    def get(self, name: str, default: str | None = None) -> str | None: ...
    @property
    def text(self) -> str: ...
    @property
    def markup(self) -> str: ...
    @property
    def inner_markup(self) -> str: ...
    @property
    def children(self) -> list[Element]: ...
    @property
    def parent(self) -> Element | None: ...
    @property
    def line(self) -> int: ...
    @property
    def col(self) -> int: ...
    def select(self, selector: str) -> list[Element]: ...

class Document(Element): ...

class Record:
    @property
    def uri(self) -> str: ...
    @property
    def date(self) -> str: ...
    @property
    def offset(self) -> int: ...
    @property
    def stream_offset(self) -> bool: ...
    @property
    def length(self) -> int: ...
    @property
    def record_id(self) -> str: ...
    @property
    def status(self) -> int | None: ...
    @property
    def truncated(self) -> str: ...
    @property
    def skipped(self) -> str | None: ...
    @property
    def error(self) -> str | None: ...
    @property
    def error_kind(self) -> str | None: ...

class Archive(Iterator[tuple[Record, list[Link]]]):
    def __iter__(self) -> Archive: ...
    def __next__(self) -> tuple[Record, list[Link]]: ...

def kinds() -> list[str]: ...
def links(
    page: Page,
    kind: str = "page",
    *,
    base: str | None = None,
    resolve: bool = False,
    all: bool = False,
    html5: bool = False,
    lenient: bool = False,
    charset: str | None = None,
    lazy: bool = False,
    keep_schemes: bool = False,
    external: bool = False,
) -> list[Link]: ...
def links_output(
    page: Page,
    kind: str = "page",
    *,
    format: Literal["lines", "tsv", "jsonl", "csv"] = "lines",
    name: str = "-",
    base: str | None = None,
    resolve: bool = False,
    all: bool = False,
    html5: bool = False,
    lenient: bool = False,
    charset: str | None = None,
    lazy: bool = False,
    keep_schemes: bool = False,
    external: bool = False,
) -> bytes: ...
def parse(page: Page, *, html5: bool = False, lenient: bool = False, charset: str | None = None) -> Document: ...
def archive(
    source: str | bytes | PathLike[str] | BinaryIO,
    kind: str = "page",
    *,
    base: str | None = None,
    resolve: bool = False,
    all: bool = False,
    html5: bool = False,
    lenient: bool = False,
    charset: str | None = None,
    lazy: bool = False,
    keep_schemes: bool = False,
    external: bool = False,
    max_record_size: int = 268435456,
) -> Archive: ...
