#!/usr/bin/env python3
"""Drives a running Quorvane window on an X display as a keyboard user would
(xdotool for keys, xclip for the clipboard), and prints what it saw as JSON.

For each page address: type it into the address box, press 抓取, wait for the
source box to fill, then press each of the four link buttons and copy the
link box with its 复制 button.

usage: drive_window.py WINDOW OUTPUT.json ADDRESS...

WINDOW is the X window's id (xdotool search gives it). The output
maps each address to {"source": TEXT, "page": TEXT, "image": ..., "script": ...,
"css": ...}: the texts the copy buttons put on the clipboard.
"""
import json
import subprocess
import sys
import time

# Tab stops from the address box, in the window's tab order.
FETCH = 1         # 抓取
COPY_SOURCE = 3   # 复制 beside the source box
LINK_BUTTONS = {"page": 4, "image": 5, "script": 6, "css": 7}
COPY_LINKS = 9    # 复制 beside the link box
MARKER = "quorvane-test-marker"


def run(*args: str) -> str:
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def clipboard() -> str | None:
    """The clipboard's text; empty when nothing holds it, None when its owner
    did not answer in time (wine answers late on a busy machine)."""
    try:
        done = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, timeout=30)
    except subprocess.TimeoutExpired:
        return None
    return done.stdout.decode("utf-8", "replace") if done.returncode == 0 else ""


def set_clipboard(text: str) -> None:
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text.encode(), check=True, timeout=10)


def keys(*names: str) -> None:
    run("xdotool", "key", "--delay", "40", *names)


def copied(press) -> str:
    """What lands on the clipboard after `press`, waiting until it is there."""
    set_clipboard(MARKER)
    for _ in range(200):
        press()
        time.sleep(0.25)
        text = clipboard()
        if text is not None and text != MARKER:
            return text
    raise SystemExit("drive_window.py: the clipboard never changed")


class Window:
    def __init__(self, window: str):
        self.id = window
        self.address = None  # the address typed last
        run("xdotool", "windowactivate", "--sync", self.id)
        time.sleep(0.5)

    def focus_address(self) -> None:
        """Tabs until the focus is in the address box: its text is the address
        typed last (before the first, an address; the boxes are empty then).
        A link box of one link would look like an address otherwise."""
        for _ in range(20):
            set_clipboard(MARKER)
            keys("ctrl+a", "ctrl+c")
            time.sleep(0.3)
            text = clipboard()
            if text is None:
                continue  # asked again, the focus where it was
            if self.address is not None and text == self.address:
                return
            if self.address is None and text.startswith("http") and "\n" not in text:
                return
            keys("Tab")
        raise SystemExit("drive_window.py: the address box was not found by Tab")

    def press(self, stops: int) -> None:
        self.focus_address()
        keys(*(["Tab"] * stops), "space")

    def fetch(self, address: str) -> str:
        self.focus_address()
        keys("ctrl+a")
        run("xdotool", "type", "--delay", "20", address)
        self.address = address
        keys("Tab", "space")
        # The source box fills when the fetch is done; until then its copy is
        # empty (or the last page's).
        last = None
        for _ in range(240):
            time.sleep(0.5)
            source = copied(lambda: self.press(COPY_SOURCE))
            if source and source == last:
                return source
            last = source
        raise SystemExit(f"drive_window.py: {address} never filled the source box")

    def links(self, kind: str) -> str:
        self.press(LINK_BUTTONS[kind])
        time.sleep(1)
        # Two equal copies in a row: the list is complete.
        last = None
        while True:
            text = copied(lambda: self.press(COPY_LINKS))
            if text == last:
                return text
            last = text
            time.sleep(0.5)


def main() -> None:
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    window = Window(sys.argv[1])
    seen = {}
    for address in sys.argv[3:]:
        page = {"source": window.fetch(address)}
        for kind in LINK_BUTTONS:
            page[kind] = window.links(kind)
        seen[address] = page
        print(f"drive_window.py: {address}: {len(page['source'])} characters, "
              + ", ".join(f"{kind} {page[kind].count(chr(10))} lines" for kind in LINK_BUTTONS), file=sys.stderr)
    with open(sys.argv[2], "w", encoding="utf-8") as out:
        json.dump(seen, out, ensure_ascii=False, indent=1)


main()
