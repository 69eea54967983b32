#!/usr/bin/env bash
# check-debs.sh BUILD [--fresh-root]: checks the Debian packages `make deb`
# left in BUILD/packages (quorvane, quorvane-dev, and python3-quorvane when the module was built):
#
# 1. lintian finds no error in them, and no missing hardening feature (the
#    programs are built with dpkg-buildflags' hardening=+all); the version
#    carries a Debian revision; the tool's copyright file names every library
#    quorvane-cli holds linked statically (tests/packaging/debian_copyright.py).
# 2. Unpacked into a temporary root: the programs run (tests/packaging/
#    run-installed.sh), and the man pages, completion, desktop entry,
#    metainfo and the library example (built against quorvane-dev with CMake
#    and pkg-config) pass the tests a plain install passes.
# 3. Every library the programs load while they work (the ones loaded by
#    name too: libcurl for a fetch, ICU for a charset guess and for
#    --resolve of a host outside ASCII, libpsl for its registered domains,
#    Qt's platform plugin for the window) belongs to a package that apt
#    installs with the tool package on a system with nothing installed.
# 4. With --fresh-root (CI; needs root and the network): a fresh Debian 12
#    root is made with mmdebstrap, apt installs the two packages into it with
#    all they depend on, as `apt-get install ./quorvane_*.deb` would on a new
#    machine, and the programs run there.
set -euo pipefail
build=$(realpath "$1")
fresh_root=${2:-}
source=$(realpath "$(dirname "$0")/..")
tests=$source/tests/packaging
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
tool=$(ls "$build"/packages/quorvane_*.deb)
dev=$(ls "$build"/packages/quorvane-dev_*.deb)
python_deb=$(ls "$build"/packages/python3-quorvane_*.deb 2>/dev/null || true)  # when the module was built
work=$(mktemp -d)
server=""
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
step() { echo "--- $1"; }

step "1. lintian"
lintian --fail-on error --info "$tool" "$dev" $python_deb
hardening=$(lintian --display-info --tags hardening-no-bindnow,hardening-no-fortify-functions,hardening-no-relro,hardening-no-pie "$tool" "$dev" $python_deb || true)
if [ -n "$hardening" ]; then
  echo "FAIL: built without a hardening feature:"; echo "$hardening"; exit 1
fi
for deb in "$tool" "$dev" $python_deb; do
  deb_version=$(dpkg-deb --field "$deb" Version)
  [[ $deb_version =~ ^$version-[0-9]+$ ]] || { echo "FAIL: $deb has the version $deb_version, without a Debian revision"; exit 1; }
done
# The package's program is stripped: the build's own, before stripping, shows what it holds.
copyright_root=$work/copyright
dpkg-deb --extract "$tool" "$copyright_root"
python3 "$tests/debian_copyright.py" "$build/cli/quorvane-cli" "$copyright_root/usr/share/doc/quorvane/copyright"

step "2. the packages unpacked into a temporary root"
root=$work/root
dpkg-deb --extract "$tool" "$root"
dpkg-deb --extract "$dev" "$root"
"$tests/run-installed.sh" "$root/usr/bin"
if [ -n "$python_deb" ]; then
  # The module imports from Debian's dist-packages path and lists a page's links.
  dpkg-deb --extract "$python_deb" "$root"
  [ -f "$root"/usr/lib/python3/dist-packages/quorvane/__init__.pyi ] || { echo "FAIL: python3-quorvane lacks its stubs"; exit 1; }
  PYTHONPATH=$root/usr/lib/python3/dist-packages /usr/bin/python3 -c 'import quorvane
assert [l.value for l in quorvane.links(b"<a href=\"x\">x</a>", base="http://a.example/")] == ["http://a.example/x"]'
fi
python3 "$tests/man_pages.py" "$root/usr" "$root/usr/bin/quorvane-cli" "$version"
python3 "$tests/completion.py" "$root/usr" "$root/usr/bin/quorvane-cli"
python3 "$tests/desktop_files.py" "$root/usr" "$version"
python3 "$tests/library_example.py" "$root/usr" "$source/examples/htmlparser" "$work/example" "$cxx" "$root" \
  --readme "$source/README.md"

step "3. the libraries the programs load come with the package"
# A page in GB 18030 without a charset declaration (so ICU's detector is
# asked), served on loopback for a fetch; --resolve against a base outside
# ASCII loads ICU's IDNA, and its jsonl libpsl.
mkdir "$work/site"
python3 -c 'import sys; sys.stdout.buffer.write(("<p>" + "中文网页的链接" * 50 + "<a href=\"/x\">链接</a>").encode("gb18030"))' \
  >"$work/site/page.html"
python3 -u -c 'import http.server, os, sys
os.chdir(sys.argv[1])
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), http.server.SimpleHTTPRequestHandler)
print(server.server_address[1])
server.serve_forever()' "$work/site" >"$work/port" 2>/dev/null &
server=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")
export LD_DEBUG=files LD_DEBUG_OUTPUT=$work/loaded
"$root/usr/bin/quorvane-cli" fetch "http://127.0.0.1:$port/page.html" >/dev/null
"$root/usr/bin/quorvane-cli" links page --charset auto --resolve --format jsonl --base http://münchen.de/ "$work/site/page.html" >/dev/null
mkdir -m 700 "$work/runtime"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/runtime timeout 3 "$root/usr/bin/quorvane" || [ $? -eq 124 ]
unset LD_DEBUG LD_DEBUG_OUTPUT
loaded=$(sed -n 's/.*calling init: \(\/.*\)$/\1/p' "$work"/loaded.* | sort -u)
for name in libcurl.so.4 libpsl.so.5 libicuuc.so libqoffscreen.so; do
  grep -q "/$name" <<<"$loaded" || { echo "the programs did not load $name: the check would miss it"; exit 1; }
done
# What apt would install for the package on a system with nothing installed
# yet (an empty dpkg status), without recommended packages.
: >"$work/empty-status"
installed=$(apt-get install --simulate --quiet -o Dir::State::status="$work/empty-status" \
  -o APT::Install-Recommends=false "$tool" | sed -n 's/^Inst \([^ ]*\) .*/\1/p' | sort -u)
missing=0
while read -r file; do
  case $file in "$root"/*) continue ;; esac # the package's own files
  # The package whose file it is: dpkg's name for it may differ by a merged /usr.
  package=""
  while IFS= read -r line; do
    if [ "$(realpath "${line#*: }")" = "$(realpath "$file")" ]; then
      package=${line%%:*}
      break
    fi
  done < <(dpkg-query --search "*/${file##*/}" 2>/dev/null)
  if [ -z "$package" ]; then
    echo "$file belongs to no package"
    missing=1
  elif ! grep -qx "$package" <<<"$installed"; then
    echo "$file belongs to $package, which installing quorvane on a new system does not install"
    missing=1
  fi
done <<<"$loaded"
[ $missing -eq 0 ]
echo "$(wc -l <<<"$loaded") libraries loaded, all from the $(wc -l <<<"$installed") packages installing quorvane installs"

if [ "$fresh_root" = "--fresh-root" ]; then
  step "4. the packages installed into a fresh Debian 12 root"
  # The packages this machine's apt has downloaded already are offered to
  # the new root's apt, which downloads only what they lack.
  mmdebstrap --variant=apt --mode=root --quiet \
    --setup-hook='mkdir -p "$1"/var/cache/apt/archives/' \
    --setup-hook='sync-in /var/cache/apt/archives/ /var/cache/apt/archives/' \
    --include="$tool" --include="$dev" \
    --hook-dir=/usr/share/mmdebstrap/hooks/file-mirror-automount \
    --customize-hook="copy-in $tests/run-installed.sh /tmp" \
    --customize-hook='chroot "$1" sh /tmp/run-installed.sh /usr/bin' \
    --customize-hook='chroot "$1" test -f /usr/lib/'"$(dpkg-architecture -qDEB_HOST_MULTIARCH)"'/pkgconfig/quorvane-html.pc' \
    bookworm /dev/null "deb http://deb.debian.org/debian bookworm main" \
    "deb http://deb.debian.org/debian bookworm-updates main" \
    "deb http://deb.debian.org/debian-security bookworm-security main"
fi
echo "--- the Debian packages passed"
