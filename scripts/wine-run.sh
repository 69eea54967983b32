#!/usr/bin/env bash
# Runs a Windows program under wine64, quietly and without any window:
#
#   scripts/wine-run.sh PREFIX PROGRAM [ARGUMENT...]
#
# PREFIX is the wine prefix (wine's C: drive and registry) to use; the first
# run makes it, once, within a time limit. The user's own ~/.wine is never
# touched. Standard streams, arguments and the exit code are the program's.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 PREFIX PROGRAM [ARGUMENT...]" >&2; exit 2; }
prefix=$(realpath -m "$1")
shift

wine_dir=/usr/lib/wine  # Debian keeps wine64 off the PATH
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko set-up prompt and no desktop menu entries.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
# Wine passes arguments, file names and the environment on in the Unix
# locale's character set: make it UTF-8.
export LC_ALL=C.UTF-8
# No window may open on the user's screen.
unset DISPLAY WAYLAND_DISPLAY

# Under a lock, so that programs started together neither make the prefix
# twice nor race to start the server:
# 1. The first run makes the prefix, within a time limit. Wine's remarks go
#    to PREFIX.log, shown only when that fails.
# 2. Every run makes sure the prefix's wine server runs, started here with no
#    standard streams and kept for a minute after its last program. A server
#    that wine starts by itself would keep the caller's output open while it
#    lives (a test runner waits for that), and each program would start it
#    and wine's services anew.
(
  flock 9
  if [ ! -e "$prefix/.quorvane-ready" ]; then
    if ! {
      timeout 300 "$wine_dir/wine64" wineboot --init &&
        # A crashing program reports on standard error instead of opening a dialog.
        timeout 60 "$wine_dir/wine64" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog \
          /t REG_DWORD /d 0 /f &&
        timeout 60 "$wine_dir/wineserver" -w  # the registry is on disk once the server has ended
    } >"$prefix.log" 2>&1 9>&-; then
      cat "$prefix.log" >&2
      echo "wine-run: wine could not make the prefix $prefix" >&2
      exit 1
    fi
    touch "$prefix/.quorvane-ready"
  fi
  # wine's services, which a new server's first program starts, would keep
  # that program's standard error: a first program of no streams starts them.
  # Neither may keep the lock's descriptor. The server fails when it runs already.
  if "$wine_dir/wineserver" -p60 </dev/null >/dev/null 2>&1 9>&-; then
    timeout 60 "$wine_dir/wine64" cmd.exe /c exit </dev/null >/dev/null 2>&1 9>&- || true
  fi
) 9>"$prefix.lock"
exec "$wine_dir/wine64" "$@"
