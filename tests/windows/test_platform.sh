#!/usr/bin/env bash
# The Windows side of the platform files (core/platform/), through platform_probe (see its source):
#
#   test_platform.sh guard|libraries -- PROBE_COMMAND...
#
# guard:     a second program started while the first holds the guard ends at
#            once, silently, with exit code 0; the guard is free again once the
#            first has ended, normally or killed.
# libraries: loading a library that is not there or a file that is none, or
#            looking up a function a library lacks, gives the clear message and
#            exit code 1: no crash, no dialog box.
# PROBE_COMMAND is the probe with what runs it, e.g.
# "scripts/wine-run.sh PREFIX platform_probe.exe".
set -uo pipefail
[ $# -ge 3 ] && [ "$2" = "--" ] || { echo "usage: $0 guard|libraries -- PROBE_COMMAND..." >&2; exit 2; }
section=$1
shift 2
probe=("$@")

work=$(mktemp -d -p "$PWD" platform.XXXXXX)
holder=
trap '[ -n "$holder" ] && kill -KILL "$holder" 2>/dev/null; rm -rf "$work"' EXIT
cases=0 failures=0

# expect WHAT EXPECTED ACTUAL
expect() {
  cases=$((cases + 1))
  if [ "$2" != "$3" ]; then
    failures=$((failures + 1))
    printf 'FAIL: %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"
  fi
}

# Starts a probe that claims the guard and holds it while $work/hold stays
# open for writing (on descriptor 8); answers once it has claimed it.
start_holder() {
  rm -f "$work/hold"
  mkfifo "$work/hold"
  "${probe[@]}" guard Quorvane <"$work/hold" >"$work/holder.out" 2>&1 &
  holder=$!
  exec 8>"$work/hold"
  for _ in $(seq 600); do
    [ -s "$work/holder.out" ] && break
    sleep 0.1
  done
  expect "the first program claims the guard" claimed "$(cat "$work/holder.out")"
}

# A program started now: what it wrote, and its exit code.
second_program() {
  timeout 60 "${probe[@]}" guard Quorvane </dev/null 2>&1
  echo "exit $?"
}

case $section in
  guard)
    start_holder
    expect "a second program ends at once, silently, with 0" "exit 0" "$(second_program)"
    kill -0 "$holder" 2>/dev/null
    expect "the first program still runs" 0 $?

    exec 8>&-  # the first program ends normally
    wait "$holder"
    expect "the first program ends with 0" 0 $?
    holder=
    expect "after a normal end the guard is free" $'claimed\nexit 0' "$(second_program)"

    start_holder
    kill -KILL "$holder"  # the wine process is the Windows process: it dies at once
    wait "$holder" 2>/dev/null
    holder=
    exec 8>&-
    expect "after the holder is killed the guard is free" $'claimed\nexit 0' "$(second_program)"
    ;;
  libraries)
    load() {
      timeout 60 "${probe[@]}" load "$@" 2>&1
      echo "exit $?"
    }
    output=$(load quorvane-missing.dll)
    expect "a missing library: named once, with a reason, exit 1" \
      "Cannot load quorvane-missing.dll: <reason>"$'\nexit 1' \
      "$(sed -E 's/^(Cannot load quorvane-missing\.dll: ).*[^ ].*$/\1<reason>/' <<<"$output")"
    expect "the reason does not name the library again" 1 "$(grep -o 'quorvane-missing' <<<"$output" | wc -l)"
    output=$(load 缺失的库.dll)
    expect "a library name outside ASCII comes back in the message" \
      "Cannot load 缺失的库.dll: <reason>"$'\nexit 1' \
      "$(sed -E 's/^(Cannot load 缺失的库\.dll: ).*[^ ].*$/\1<reason>/' <<<"$output")"
    printf 'MZ, but no library' >"$work/not-a-library.dll"
    output=$(load "$work/not-a-library.dll")
    expect "a file that is no library: the message, exit 1, no dialog" \
      "Cannot load $work/not-a-library.dll: <reason>"$'\nexit 1' \
      "$(sed -E 's/^(Cannot load .*not-a-library\.dll: ).*[^ ].*$/\1<reason>/' <<<"$output")"
    expect "the system's text has the file in place of its %1" 0 "$(grep -c '%1' <<<"$output")"
    expect "a system library and its function" $'loaded\nfound\nexit 0' "$(load kernel32.dll GetTickCount)"
    expect "a function the library lacks" \
      $'loaded\nCannot find the function quorvane_no_such_function in kernel32.dll\nexit 1' \
      "$(load kernel32.dll quorvane_no_such_function)"
    ;;
  names)
    # A folder named with a trailing separator of either kind, relative or
    # with its drive, is a folder; a file so named is not; the names keep the
    # separators they were given in, and a backslash is shown as it is.
    mkdir -p "$work/pages"
    : >"$work/page.html"
    drive="Z:$(tr / '\\' <<<"$work")"
    output=$(cd "$work" && timeout 60 "${probe[@]}" name pages pages/ 'pages\' '.\pages' "$drive\\pages\\" \
      page.html 'page.html\' 'C:\' 2>&1)
    expect "folders, files and separators as given" \
      "folder | / | pages
folder | / | pages/
folder | \\ | pages\\
folder | \\ | .\\pages
folder | \\ | $drive\\pages\\
file | / | page.html
missing: Not a directory | \\ | page.html\\
folder | \\ | C:\\" "$output"
    ;;
  *)
    echo "unknown section $section" >&2
    exit 2
    ;;
esac

echo "$((cases - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
