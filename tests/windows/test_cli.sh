#!/usr/bin/env bash
# The Windows quorvane-cli against the Linux one: the same arguments and input
# must give the same exit code and the same bytes on standard output and
# standard error.
#
#   test_cli.sh pages|names LINUX_CLI PAGES_DIR -- WINDOWS_CLI_COMMAND...
#
# pages: dump, select, markup and text of every sample page, from a file and
#        from standard input (with CR LF line ends), and a page that does not parse.
# names: file names and arguments outside ASCII (页面.html), and output that
#        is UTF-8 with every line feed alone.
# WINDOWS_CLI_COMMAND is the Windows program with what runs it, e.g.
# "scripts/wine-run.sh PREFIX quorvane-cli.exe".
set -uo pipefail
[ $# -ge 5 ] && [ "$4" = "--" ] || { echo "usage: $0 pages|names LINUX_CLI PAGES_DIR -- WINDOWS_CLI_COMMAND..." >&2; exit 2; }
section=$1 linux=$2 pages=$3
shift 4
windows=("$@")

work=$(mktemp -d -p "$PWD" cli.XXXXXX)
trap 'rm -rf "$work"' EXIT
cases=0 failures=0

# same INPUT ARGUMENT...: runs both programs in $work with INPUT on standard input.
same() {
  local input=$1
  shift
  cases=$((cases + 1))
  (cd "$work" && "$linux" "$@" <"$input" >linux.out 2>linux.err)
  local linux_code=$?
  (cd "$work" && "${windows[@]}" "$@" <"$input" >windows.out 2>windows.err)
  local windows_code=$?
  local differs=()
  [ "$linux_code" = "$windows_code" ] || differs+=("exit code $linux_code against $windows_code")
  cmp -s "$work/linux.out" "$work/windows.out" || differs+=("standard output: $(cmp "$work/linux.out" "$work/windows.out" 2>&1)")
  cmp -s "$work/linux.err" "$work/windows.err" || differs+=("standard error: $(head -c 300 "$work/windows.err")")
  if [ ${#differs[@]} -gt 0 ]; then
    failures=$((failures + 1))
    echo "FAIL: $* <$(basename "$input")"
    printf '  %s\n' "${differs[@]}"
  fi
}

case $section in
  pages)
    for page in "$pages"/*.html; do
      same /dev/null dump "$page"
      same /dev/null markup "$page"
      same /dev/null text "$page"
      same /dev/null select 'a[href]' "$page"
      same /dev/null select 'div > a[href^=http], p ~ span, .x, #content' "$page"
      # Standard input, with every line end made CR LF: it must arrive unchanged.
      sed 's/$/\r/' "$page" >"$work/crlf.html"
      same "$work/crlf.html" dump -
    done
    # A page that does not parse: its message on standard error, exit code 1.
    printf '<p>\n<!-- never closed' >"$work/broken.html"
    same "$work/broken.html" markup
    ;;
  names)
    page=$(ls "$pages"/*.html | head -n 1)
    mkdir -p "$work/目录"
    cp "$page" "$work/目录/页面.html"
    same /dev/null text 目录/页面.html
    same /dev/null markup "$work/目录/页面.html"
    same /dev/null dump 目录/缺失.html  # the message names the file
    same /dev/null select title --text 目录  # a folder: the read fails as on Linux
    printf '<p title="页面">甲\n乙</p><p title="x">丙</p>' >"$work/目录/标题.html"
    same /dev/null select '[title=页面]' 目录/标题.html
    # The bytes themselves, not only their agreement with Linux: UTF-8, and
    # a line feed written as it is.
    cases=$((cases + 1))
    (cd "$work" && "${windows[@]}" text 目录/标题.html >windows.out 2>&1)
    if ! printf '甲\n乙丙\n' | cmp -s - "$work/windows.out"; then
      failures=$((failures + 1))
      echo "FAIL: text 目录/标题.html wrote:"
      od -c "$work/windows.out" | head -n 5
    fi
    ;;
  *)
    echo "unknown section $section" >&2
    exit 2
    ;;
esac

echo "$((cases - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
