#!/usr/bin/env bash
# The whole Windows tool, installed and used under wine on a virtual X
# display (Xvfb, with openbox as window manager), against the Linux build:
#
#   tests/windows/test-windows-app.sh INSTALLER LINUX_BUILD PAGES_DIR WORK_DIR
#
#  1. The installer installs silently (/S) into a wine prefix of its own
#     (WORK_DIR/wineprefix, made afresh): the programs, their DLLs and Qt
#     plugins, the Start-menu entry and the entry among installed programs.
#  2. A loopback HTTP server serves PAGES_DIR.
#  3. The Linux window (LINUX_BUILD/app/quorvane) and then the installed
#     Windows window fetch every page and list its four kinds of links, driven
#     by keys as a user would (drive_window.py); every source and every list
#     must be the same (line ends aside: wine gives X the clipboard's text
#     with LF where Windows has CR LF). A screenshot of the Windows window is kept
#     (WORK_DIR/windows-window.png) and must show more than a blank screen.
#  4. The installed quorvane-cli.exe's links and fetch against the server give
#     the Linux quorvane-cli's bytes, and so do its runs on folders, a
#     .warc.gz, standard input, --inputs-from and a missing file; HTTPS to a
#     self-signed certificate is refused (cli_inputs.sh).
#  5. A second start of the Windows window ends at once and brings the first
#     window to the front: above the other window that was in front.
#  6. The uninstaller (/S) removes every installed file, the folder, the
#     Start-menu entry and the registry entry.
# Prints what it checked; exits 1 at the first failure.
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 INSTALLER LINUX_BUILD PAGES_DIR WORK_DIR" >&2; exit 2; }
installer=$(realpath "$1") linux=$(realpath "$2") pages=$(realpath "$3")
mkdir -p "$4"
work=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)
wine_dir=/usr/lib/wine  # Debian keeps wine64 off the PATH
python=/usr/bin/python3  # Debian's, with Pillow (python3-pil) for the screenshot

say() { echo "test-windows-app: $*"; }
fail() {
  echo "test-windows-app: FAIL: $*" >&2
  exit 1
}

# ---- The display, the wine prefix and the server ----
display=
for n in $(seq 90 120); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=":$n"; break; }
done
[ -n "$display" ] || fail "no free X display number"
pids=()
cleanup() {
  WINEPREFIX=$work/wineprefix "$wine_dir/wineserver" -k 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.2; done
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

export WINEPREFIX=$work/wineprefix WINEARCH=win64 WINEDEBUG=-all LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
rm -rf "$WINEPREFIX"
say "making the wine prefix"
timeout 300 "$wine_dir/wine64" wineboot --init >"$work/wine.log" 2>&1 || fail "wineboot (see $work/wine.log)"
timeout 60 "$wine_dir/wineserver" -w
wine() { "$wine_dir/wine64" "$@"; }

port=$("$python" -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd "$pages" && exec "$python" -m http.server "$port" --bind 127.0.0.1) >"$work/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do curl -s -o /dev/null "http://127.0.0.1:$port/" && break; sleep 0.2; done
addresses=()
for page in "$pages"/*.html; do addresses+=("http://127.0.0.1:$port/$(basename "$page")"); done

# ---- 1. Install ----
folder="$WINEPREFIX/drive_c/Program Files/Quorvane"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quorvane.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane'
say "installing $(basename "$installer") silently"
timeout 300 "$wine_dir/wine64" "$installer" /S >>"$work/wine.log" 2>&1 || fail "the installer failed"
timeout 60 "$wine_dir/wineserver" -w
installed=(quorvane.exe quorvane-cli.exe uninstall.exe LICENSE.txt Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll
  Qt6Network.dll libcurl.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll
  platforms/qwindows.dll styles/qwindowsvistastyle.dll)
for file in "${installed[@]}"; do [ -f "$folder/$file" ] || fail "not installed: $file"; done
ls "$folder"/icuuc*.dll "$folder"/icudt*.dll >/dev/null || fail "ICU not installed"
[ -f "$shortcut" ] || fail "no Start-menu entry"
wine reg query "$uninstall_key" /v UninstallString 2>/dev/null | grep -q uninstall.exe ||
  fail "no entry among installed programs"
say "installed: $(find "$folder" -type f | wc -l) files, the Start-menu entry and the uninstall entry"

# ---- 3. The two windows ----
visible_windows() { xdotool search --onlyvisible --name '^Quorvane' 2>/dev/null | sort || true; }
# new_window BEFORE: waits for a visible Quorvane window that is not in BEFORE.
new_window() {
  local before=$1 id
  for _ in $(seq 240); do
    id=$(comm -13 <(echo "$before") <(visible_windows) | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.5
  done
  return 1
}

say "the Linux window: ${#addresses[@]} pages, four link lists each"
before=$(visible_windows)
runtime=$work/linux-runtime
mkdir -p "$runtime" && chmod 700 "$runtime"
XDG_RUNTIME_DIR=$runtime "$linux/app/quorvane" >"$work/linux-window.log" 2>&1 &
linux_pid=$!
pids+=("$linux_pid")
linux_window=$(new_window "$before") || fail "the Linux window did not show"
"$python" "$here/drive_window.py" "$linux_window" "$work/linux-window.json" "${addresses[@]}"

say "the Windows window, started from its Start-menu entry: the same pages"
before=$(visible_windows)
wine start /unix "$shortcut" >"$work/windows-window.log" 2>&1 || fail "the Start-menu entry does not start"
windows_window=$(new_window "$before") || fail "the Windows window did not show (see $work/windows-window.log)"
sleep 2
"$python" - "$work/windows-window.png" <<'PY' || fail "the screenshot shows no window"
import os, sys
from PIL import ImageGrab
shot = ImageGrab.grab(xdisplay=os.environ["DISPLAY"])
shot.save(sys.argv[1])
colours = len(set(shot.getdata()))
print(f"test-windows-app: screenshot {sys.argv[1]}: {shot.size[0]}x{shot.size[1]}, {colours} colours")
sys.exit(0 if colours > 50 else 1)
PY
"$python" "$here/drive_window.py" "$windows_window" "$work/windows-window.json" "${addresses[@]}"
"$python" - "$work/linux-window.json" "$work/windows-window.json" <<'PY' || fail "the windows' texts differ"
import json, sys
linux, windows = (json.load(open(path, encoding="utf-8")) for path in sys.argv[1:])
# Wine hands the Windows clipboard's text to X with its CR LF line ends made
# LF, so line ends are compared as LF.
def same(a, b):
    return a is not None and b is not None and a.replace("\r\n", "\n") == b.replace("\r\n", "\n")
differ = [f"{address} {what}" for address in linux for what in linux[address]
          if not same(linux[address][what], windows.get(address, {}).get(what))]
lists = sum(1 for address in linux for what in linux[address] if what != "source")
for line in differ:
    print("test-windows-app: differs:", line)
print(f"test-windows-app: {len(linux)} sources and {lists} link lists compared, {len(differ)} differ")
sys.exit(1 if differ else 0)
PY

# ---- 4. The cli ----
say "quorvane-cli.exe links and fetch against the Linux quorvane-cli"
cli_cases=0
for address in "${addresses[@]}"; do
  name=$(basename "$address")
  for command in "fetch $address" "links page $pages/$name" "links image --format jsonl $pages/$name"; do
    # shellcheck disable=SC2086  # the command's words
    "$linux/cli/quorvane-cli" $command >"$work/cli-linux.out" 2>&1 || true
    # shellcheck disable=SC2086
    (cd "$folder" && wine ./quorvane-cli.exe $command) >"$work/cli-windows.out" 2>&1 || true
    cmp -s "$work/cli-linux.out" "$work/cli-windows.out" || fail "quorvane-cli $command differs"
    cli_cases=$((cli_cases + 1))
  done
done
say "$cli_cases cli runs gave the same bytes"
say "quorvane-cli.exe on folders, a .warc.gz, standard input, --inputs-from, an error and HTTPS"
"$here/cli_inputs.sh" "$linux/cli/quorvane-cli" "$pages" "$work/cli-inputs" -- \
  "$wine_dir/wine64" "$folder/quorvane-cli.exe" || fail "quorvane-cli.exe on those inputs (above)"

# ---- 5. One instance, brought to the front ----
say "a second start brings the first window to the front"
xdotool windowactivate --sync "$linux_window"
[ "$(xdotool getactivewindow)" = "$linux_window" ] || fail "the Linux window could not be put in front"
before=$(visible_windows)
(cd "$folder" && timeout 60 "$wine_dir/wine64" "C:\\Program Files\\Quorvane\\quorvane.exe") >"$work/second-start.log" 2>&1 ||
  fail "the second start did not end by itself with exit code 0 (see $work/second-start.log)"
# The window on top of all others is the last of the window manager's
# stacking list.
on_top() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*[#,] *//'; }
on_top_now=
for _ in $(seq 40); do
  on_top_now=$(on_top)
  [ "$((on_top_now))" = "$windows_window" ] && break
  sleep 0.25
done
[ "$(visible_windows)" = "$before" ] || fail "the second start left a window"
[ -s "$work/second-start.log" ] && fail "the second start could not reach the first: $(cat "$work/second-start.log")"
[ "$((on_top_now))" = "$windows_window" ] || fail "the first window was not raised above the others"
# The keyboard focus: wine 8's X11 driver cannot ask the window manager to
# activate a window that is already shown, so it stays where it was; on
# Windows the second start passes its right to the foreground on.
if [ "$(xdotool getactivewindow)" = "$windows_window" ]; then
  say "the first window came to the front and has the keyboard focus"
else
  say "the first window came to the front (on top of the others; the keyboard focus stays where it was under wine)"
fi
kill "$linux_pid" 2>/dev/null || true
xdotool windowclose "$windows_window" 2>/dev/null || true
timeout 60 "$wine_dir/wineserver" -k || true

# ---- 6. Uninstall ----
say "uninstalling silently"
timeout 120 "$wine_dir/wine64" "$folder/uninstall.exe" /S >>"$work/wine.log" 2>&1 || fail "the uninstaller failed"
timeout 60 "$wine_dir/wineserver" -w
[ ! -e "$folder" ] || fail "left behind: $(find "$folder" | head -n 5 | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the Start-menu entry stayed"
if wine reg query "$uninstall_key" >/dev/null 2>&1; then fail "the uninstall entry stayed"; fi
say "uninstalled: no file, folder, Start-menu entry or uninstall entry left"
say "all passed"
