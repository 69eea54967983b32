#!/usr/bin/env bash
# Builds, for 64-bit Windows (MinGW-w64, POSIX threads, Release), the
# libraries the program needs, from Debian 12's own source packages:
#
#   Qt 6 base  Core, Gui, Widgets, Network (for the local socket through
#              which a second start raises the first window; no TLS), the
#              windows platform plugin and the windowsvista style; no
#              OpenGL, D-Bus, SQL, print support, XML, concurrent or test
#              library; its own bundled
#              zlib, PCRE2, libpng, HarfBuzz, double-conversion and md4c
#   libcurl    Schannel (Windows' own TLS and certificate store), no OpenSSL,
#              with zlib; LDAP, SSH, IDN, HTTP/2, brotli and zstd left out
#   ICU        cross-built (a native build of its tools first), its data
#              cut down to the items of windows-deps/icu-data-keep.txt (the
#              charset converters and the alias table: 2 MB of 31)
#   libpsl     shared (libpsl-5.dll), built with Meson, the public suffix
#              list of Debian's publicsuffix package built in, no IDNA
#              library of its own (the programs give it names in ASCII)
#   libzstd    static
#   PCRE2      16-bit only, static, with JIT
#   zlib       static
#   libdeflate static
#
#   scripts/build-windows-deps.sh      (as root on Debian 12; no arguments)
#
# It installs the Debian packages it needs, adds a deb-src entry beside the
# Debian one (once), and downloads each source package into
# CACHE/sources, where CACHE is ${QUORVANE_WINDOWS_DEPS:-~/.cache/quorvane-windows-deps}.
# Debian's own patches are applied, then the small patches and CMake files of
# scripts/windows-deps/.
#
# Layout: one prefix, CACHE/<key>/prefix, in the shape of an installed
# Windows program with its DLLs beside it (windeployqt style):
#   bin/        Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll, libcurl.dll,
#               icuuc72.dll icuin72.dll icudt72.dll, libpsl-5.dll, and the
#               compiler's libstdc++-6.dll libgcc_s_seh-1.dll
#               libwinpthread-1.dll, which the other DLLs share
#   plugins/    platforms/qwindows.dll, styles/qwindowsvistastyle.dll,
#               imageformats/
#   lib/        import libraries (*.dll.a), static libz.a libpcre2-16.a
#               libdeflate.a libzstd.a, lib/cmake (Qt6, CURL, pcre2),
#               lib/pkgconfig
#   include/
# A program ships bin/'s DLLs it uses beside its .exe, with platforms/ and
# styles/ from plugins/. Users of PCRE2's static library define PCRE2_STATIC
# (its pkg-config file says so).
#
# <key> is a hash of the source package versions, this script's commands
# (comment lines left out, so editing these notes rebuilds nothing), the
# files in scripts/windows-deps/ and the compiler and host Qt versions: any
# change there builds a new prefix, and a run with nothing changed only
# prints the prefix, in seconds. Each library is one step, marked done by a
# stamp file in CACHE/<key>/stamps, so an interrupted run goes on where it
# stopped; a step's build folder (CACHE/<key>/build) is removed once it is
# done, and its log stays in CACHE/<key>/logs.
#
# Standard output carries one line, the prefix (for a Makefile to capture);
# progress goes to standard error. Compilers run under nice 10 with JOBS
# jobs (the environment's JOBS, else the machine's processors); JOBS is not
# part of the key.
#
# A source package the Debian mirror cannot serve is left out with a
# warning, listed in PREFIX/MISSING.txt (the run still succeeds).
#
# Measured cold build on 2 cores shared with other builds (load 8 to 21,
# this script at nice 15, -j2): zlib 8 s, libdeflate 7 s, PCRE2 18 s,
# libcurl 4.8 min, ICU 49 min (native tools 13, cross build 36); Qt with
# its Network module, 1,014 build steps, 80 min (load about 6, -j2 at nice
# 10 to 15; see scripts/windows-deps/README.md). Each step's wall and CPU
# time is written to CACHE/<key>/build-times.txt.
set -euo pipefail

# Standard output is for the prefix alone: everything else goes to stderr.
exec 3>&1 1>&2

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
self=$here/$(basename "${BASH_SOURCE[0]}")
extras=$here/windows-deps
toolchain=$extras/mingw-w64-x86_64.cmake
cache=${QUORVANE_WINDOWS_DEPS:-$HOME/.cache/quorvane-windows-deps}
host=x86_64-w64-mingw32
cc=$host-gcc-posix
cxx=$host-g++-posix
jobs=${JOBS:-$(nproc)}
heavy=(nice -n 10)

log() { echo "build-windows-deps: $*" >&2; }
die() {
  log "error: $*"
  exit 1
}

[ "$(id -u)" -eq 0 ] || die "run as root (it installs Debian packages)"

# --- 1. Debian packages ----------------------------------------------------
packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  qt6-base-dev qt6-base-dev-tools publicsuffix
  cmake ninja-build meson make pkg-config g++ perl python3 dpkg-dev xz-utils bzip2 patch
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
apt_updated=0
if [ ${#missing[@]} -gt 0 ]; then
  log "installing ${missing[*]}"
  apt-get update -qq
  apt_updated=1
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# --- 2. deb-src entry -------------------------------------------------------
# A copy of Debian's own entry with "Types: deb-src" (deb822), or deb-src
# lines beside the deb lines of a one-line-style sources.list.
if ! grep -qsE '^(Types:.*deb-src|deb-src[[:space:]])' /etc/apt/sources.list /etc/apt/sources.list.d/*.sources \
  /etc/apt/sources.list.d/*.list; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      >/etc/apt/sources.list.d/debian-src.sources
  elif [ -f /etc/apt/sources.list ] && grep -qE '^deb[[:space:]]' /etc/apt/sources.list; then
    grep -E '^deb[[:space:]]' /etc/apt/sources.list | sed 's/^deb/deb-src/' >/etc/apt/sources.list.d/debian-src.list
  else
    die "no Debian apt entry found to copy as deb-src"
  fi
  log "added a deb-src entry"
  apt_updated=0
fi
if [ $apt_updated -eq 0 ] && [ -z "$(apt-cache showsrc --only-source qt6-base 2>/dev/null)" ]; then
  log "apt-get update (source lists)"
  apt-get update -qq
fi

# --- 3. Sources -------------------------------------------------------------
sources=$cache/sources
mkdir -p "$sources"

# The versions apt knows of a source package, newest first.
versions_newest_first() {
  local pkg=$1 v out=() i j t
  while read -r v; do out+=("$v"); done < <(apt-cache showsrc --only-source "$pkg" 2>/dev/null |
    awk '/^Version:/ {print $2}' | sort -u)
  for ((i = 0; i < ${#out[@]}; i++)); do
    for ((j = i + 1; j < ${#out[@]}; j++)); do
      if dpkg --compare-versions "${out[j]}" gt "${out[i]}"; then
        t=${out[i]} out[i]=${out[j]} out[j]=$t
      fi
    done
  done
  printf '%s\n' "${out[@]}"
}

# Sets version[PKG] and dsc[PKG] to the newest version that is in the cache
# or can be downloaded (a mirror may lack the files of a listed version).
# The .dsc is moved in last, so its presence means the download is whole.
# A version the mirror refused is tried again only a day later (each try
# costs seconds), so that a run with nothing to do stays quick.
declare -A version dsc
refused=$sources/refused.txt # lines: PKG=VERSION SECONDS-SINCE-1970
fetch_source() {
  local pkg=$1 v file tmp when
  while read -r v; do
    [ -n "$v" ] || continue
    file=$sources/${pkg}_${v#*:}.dsc
    when=$(awk -v k="$pkg=$v" '$1 == k {t = $2} END {print t + 0}' "$refused" 2>/dev/null || echo 0)
    if [ ! -e "$file" ] && [ $(($(date +%s) - when)) -lt 86400 ]; then
      log "warning: not trying $pkg $v again today: the mirror refused it"
    elif [ ! -e "$file" ]; then
      tmp=$(mktemp -d "$sources/.download.XXXXXX")
      if (cd "$tmp" && apt-get source --download-only -o APT::Sandbox::User=root "$pkg=$v") >"$tmp.log" 2>&1; then
        find "$tmp" -maxdepth 1 -type f ! -name '*.dsc' -exec mv -f -t "$sources" {} +
        mv -f "$tmp"/*.dsc "$sources"/
        log "downloaded $pkg $v"
      else
        log "warning: the mirror cannot serve $pkg $v: $(grep -m1 -E '^E:' "$tmp.log" || echo '?')"
        echo "$pkg=$v $(date +%s)" >>"$refused"
      fi
      rm -rf "$tmp" "$tmp.log"
    fi
    if [ -e "$file" ]; then
      version[$pkg]=$v
      dsc[$pkg]=$file
      return 0
    fi
  done < <(versions_newest_first "$pkg")
  version[$pkg]=unavailable
  return 0
}

source_packages=(zlib libdeflate libzstd libpsl pcre2 curl icu qt6-base)
for p in "${source_packages[@]}"; do fetch_source "$p"; done

# --- 4. Key, prefix, steps --------------------------------------------------
key_text=$(
  for p in "${source_packages[@]}"; do echo "$p ${version[$p]}"; done
  dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix qt6-base-dev-tools publicsuffix meson
  grep -v '^[[:space:]]*#' "$self" | sha256sum
  cd "$extras" && find . -type f \( -name '*.patch' -o -name '*.cmake' -o -name '*.meson' -o -name '*.txt' \) | LC_ALL=C sort | xargs sha256sum
)
key=win64-$(echo "$key_text" | sha256sum | cut -c1-16)
top=$cache/$key
prefix=$top/prefix
build=$top/build
stamps=$top/stamps
logs=$top/logs

if [ -e "$stamps/all" ]; then
  log "up to date: $prefix"
  echo "$prefix" >&3
  exit 0
fi
mkdir -p "$prefix/bin" "$prefix/lib/pkgconfig" "$prefix/include" "$build" "$stamps" "$logs"
echo "$key_text" >"$top/KEY.txt"
export QUORVANE_WINDOWS_PREFIX=$prefix
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig:/usr/$host/lib/pkgconfig PKG_CONFIG_PATH=
log "prefix: $prefix"

# run LOG COMMAND...: runs COMMAND with its output appended to LOG, showing
# the end of LOG when it fails.
run() {
  local file=$1
  shift
  if ! "$@" >>"$file" 2>&1; then
    tail -n 40 "$file" >&2
    die "failed: $* (whole log: $file)"
  fi
}

# unpack LOG PKG DIR: Debian's source with Debian's patches applied, into DIR.
unpack() {
  rm -rf "$3"
  run "$1" dpkg-source -x "${dsc[$2]}" "$3"
}

# step NAME PKG FUNCTION: runs FUNCTION once for the library NAME built from
# the source package PKG (- for none), in the folder $build/NAME (the current
# folder), and times it. Skipped when done before, or when PKG's source is
# missing. The folder starts empty, except for Qt's, whose build an earlier
# run may have left half done; it is removed once the step is done.
step() {
  local name=$1 pkg=$2 fn=$3 start cpu
  if [ -e "$stamps/$name" ]; then
    log "$name: done before"
    return 0
  fi
  if [ "$pkg" != - ] && [ -z "${dsc[$pkg]:-}" ]; then
    log "warning: $name left out: no source of $pkg"
    echo "$name (source package $pkg could not be downloaded)" >>"$prefix/MISSING.txt"
    touch "$stamps/$name"
    return 0
  fi
  log "$name: building ${version[$pkg]:+$pkg ${version[$pkg]} }(log: $logs/$name.log)"
  start=$SECONDS
  children_cpu
  cpu=$children_cpu
  [ "$name" = qt ] || rm -rf "${build:?}/$name"
  mkdir -p "$build/$name"
  cd "$build/$name"
  [ "$name" = qt ] || : >"$logs/$name.log"
  "$fn" "$logs/$name.log"
  cd "$top"
  # ICU's cross build needs the native one's folder.
  [ "$name" = icu-native ] || rm -rf "${build:?}/$name"
  children_cpu
  cpu=$((children_cpu - cpu))
  printf '%-12s %5d s wall %6d s CPU\n' "$name" $((SECONDS - start)) "$cpu" >>"$top/build-times.txt"
  log "$name: done in $((SECONDS - start)) s ($cpu CPU-seconds)"
  touch "$stamps/$name"
}

# Sets children_cpu to the CPU seconds (user and system) the script's
# finished child processes have used ("times" in this shell, not a subshell).
children_cpu() {
  times >"$top/.times"
  children_cpu=$(awk 'NR == 2 {
    s = 0
    for (i = 1; i <= 2; i++) { split($i, p, "m"); s += p[1] * 60 + p[2] }
    printf "%d\n", s }' "$top/.times")
}

cmake_common=(
  -G Ninja
  -DCMAKE_TOOLCHAIN_FILE="$toolchain"
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_PREFIX_PATH="$prefix"
)

# --- 5. The libraries -------------------------------------------------------

build_zlib() {
  unpack "$1" zlib src
  cd src
  # zlib's own configure knows MinGW from CHOST; static only (libz.a, zlib.pc).
  run "$1" env CHOST=$host CC=$cc AR=$host-ar RANLIB=$host-ranlib CFLAGS=-O2 \
    ./configure --static --prefix="$prefix"
  run "$1" "${heavy[@]}" make -j$jobs libz.a
  run "$1" make install
}

build_libdeflate() {
  unpack "$1" libdeflate src
  cd src
  # Its Makefile names the MinGW static library libdeflatestatic.lib;
  # installed as libdeflate.a, the name -ldeflate finds.
  run "$1" "${heavy[@]}" make -j$jobs CC=$cc AR=$host-ar DISABLE_SHARED=1 libdeflatestatic.lib
  install -m644 libdeflatestatic.lib "$prefix/lib/libdeflate.a"
  install -m644 libdeflate.h "$prefix/include/"
  sed -e "s|@PREFIX@|$prefix|" -e "s|@LIBDIR@|$prefix/lib|" -e "s|@INCDIR@|$prefix/include|" \
    -e "s|@VERSION@|${version[libdeflate]%%-*}|" libdeflate.pc.in >"$prefix/lib/pkgconfig/libdeflate.pc"
}

build_zstd() {
  unpack "$1" libzstd src
  cd src
  run "$1" "${heavy[@]}" make -j$jobs -C lib CC=$cc AR=$host-ar libzstd.a
  run "$1" make -C lib CC=$cc PREFIX="$prefix" install-static install-includes install-pc
}

# psl_latest(NULL) finds no list file on Windows and answers the built-in one.
build_psl() {
  unpack "$1" libpsl src
  run "$1" "${heavy[@]}" meson setup build src --cross-file "$extras/mingw-w64-x86_64.meson" \
    --prefix="$prefix" --buildtype=release --default-library=shared \
    -Druntime=no -Dbuiltin=true -Dpsl_file=/usr/share/publicsuffix/public_suffix_list.dat \
    -Dpsl_distfile= -Ddocs=false
  # The library alone: the psl program does not link with MinGW (no
  # localtime_r), so its files are installed by hand.
  run "$1" "${heavy[@]}" ninja -C build -j $jobs src/libpsl-5.dll
  install -m755 build/src/libpsl-5.dll "$prefix/bin/"
  install -m644 build/src/libpsl.dll.a "$prefix/lib/"
  install -m644 build/include/libpsl.h "$prefix/include/"
  install -m644 build/meson-private/libpsl.pc "$prefix/lib/pkgconfig/"
}

build_pcre2() {
  unpack "$1" pcre2 src
  run "$1" "${heavy[@]}" cmake -S src -B build "${cmake_common[@]}" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON \
    -DPCRE2_BUILD_PCRE2_8=OFF -DPCRE2_BUILD_PCRE2_16=ON -DPCRE2_BUILD_PCRE2_32=OFF \
    -DPCRE2_SUPPORT_JIT=ON -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF
  run "$1" "${heavy[@]}" cmake --build build --parallel $jobs
  run "$1" cmake --install build
  # The static library's users must say so (else the header asks for a DLL).
  sed -i '/^Cflags:/ {/PCRE2_STATIC/! s/$/ -DPCRE2_STATIC/}' "$prefix/lib/pkgconfig/libpcre2-16.pc"
  # The POSIX wrapper needs the 8-bit library, which is not built.
  rm -f "$prefix/include/pcre2posix.h" "$prefix/lib/pkgconfig/libpcre2-posix.pc"
}

build_curl() {
  unpack "$1" curl src
  local zlib=(-DCURL_ZLIB=OFF)
  if [ -e "$prefix/lib/libz.a" ]; then
    zlib=(-DCURL_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include")
  fi
  # CA_BUNDLE/CA_PATH none: Schannel checks certificates against Windows'
  # own store; left alone, curl would pick up the Linux CA bundle's path.
  run "$1" "${heavy[@]}" cmake -S src -B build "${cmake_common[@]}" \
    -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF \
    -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_WINDOWS_SSPI=ON \
    -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none \
    -DCURL_DISABLE_LDAP=ON -DCURL_USE_LIBSSH2=OFF -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF \
    -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF "${zlib[@]}"
  run "$1" "${heavy[@]}" cmake --build build --parallel $jobs
  run "$1" cmake --install build
  [ -e "$prefix/bin/libcurl.dll" ] || die "curl: no bin/libcurl.dll"
}

# ICU's cross build runs ICU's own tools (for its data) from a native build of
# the same source: that native build is a step of its own, kept until the
# cross build is done.
build_icu_native() {
  unpack "$1" icu src
  mkdir native
  cd native
  run "$1" env CC=gcc CXX=g++ CFLAGS=-O2 CXXFLAGS=-O2 "${heavy[@]}" ../src/source/configure \
    --disable-tests --disable-samples --disable-extras --disable-icuio --disable-layoutex
  run "$1" "${heavy[@]}" make -j$jobs
}

build_icu() {
  local native=$build/icu-native/native
  # The data the cross build packages into icudt72.dll, cut down by the
  # native icupkg to the items kept (icupkg checks that each item's base
  # tables are kept too).
  local data=$build/icu-native/src/source/data/in
  local dat=$(cd "$data" && ls icudt*l.dat)
  grep -v '^#' "$extras/icu-data-keep.txt" | grep . >keep.txt
  LD_LIBRARY_PATH="$native/lib" "$native/bin/icupkg" -l "$data/$dat" >all.txt 2>>"$1" ||
    die "icu: icupkg cannot list $data/$dat"
  grep -vxF -f keep.txt all.txt >remove.txt || true
  run "$1" env LD_LIBRARY_PATH="$native/lib" "$native/bin/icupkg" -r remove.txt "$data/$dat"
  mkdir cross
  cd cross
  # MinGW names: icuuc72.dll, icuin72.dll, icudt72.dll (no "lib"), with
  # import libraries libicuuc.dll.a and so on.
  run "$1" env CC=$cc CXX=$cxx AR=$host-ar RANLIB=$host-ranlib CFLAGS=-O2 CXXFLAGS=-O2 \
    "${heavy[@]}" "$build/icu-native/src/source/configure" --host=$host \
    --build="$(sh "$build/icu-native/src/source/config.guess")" \
    --with-cross-build="$native" --prefix="$prefix" \
    --enable-shared --disable-static --disable-tests --disable-samples --disable-extras \
    --disable-layoutex
  run "$1" "${heavy[@]}" make -j$jobs
  run "$1" make install
  local major=${version[icu]%%.*}
  # ICU may install its DLLs into lib/ on MinGW: beside the others in bin/.
  for f in "$prefix"/lib/icu*"$major".dll; do
    if [ -e "$f" ]; then mv -f "$f" "$prefix/bin/"; fi
  done
  for f in icuuc icuin icudt; do
    [ -e "$prefix/bin/$f$major.dll" ] || die "icu: no bin/$f$major.dll"
  done
  rm -rf "${build:?}/icu-native"
}

build_qt() {
  # A build folder that an interrupted run left configured goes on where it
  # stopped (Qt alone takes half an hour or more).
  if [ -e build/build.ninja ]; then
    log "qt: going on with the build an earlier run left"
  else
    rm -rf build
    configure_qt "$1"
  fi
  run "$1" "${heavy[@]}" cmake --build build --parallel $jobs
  run "$1" cmake --install build
  [ -e "$prefix/plugins/platforms/qwindows.dll" ] || die "qt: no plugins/platforms/qwindows.dll"
}

configure_qt() {
  unpack "$1" qt6-base src
  # Debian's source lacks src/3rdparty/wintab; the platform plugin and the
  # TLS plugins do not build with Direct2D and TLS off: see the patches' notes.
  local fix
  for fix in no-wintab directwrite-needs-direct2d tls-plugins-need-ssl; do
    run "$1" patch -d src -p1 -i "$extras/qt6-base-$fix.patch"
  done
  # Host tools (moc, rcc, uic) come from Debian's qt6-base-dev-tools of the
  # same version, whose CMake packages live under the multiarch folder.
  # INPUT_opengl=no turns OpenGL off together with its dynamic-GL path (a
  # plain FEATURE_opengl=OFF leaves dynamicgl on, which does not compile).
  # Qt's bundled copies of zlib, PCRE2 and the rest are used, so Qt needs no
  # other library of this prefix.
  run "$1" "${heavy[@]}" cmake -S src -B build "${cmake_common[@]}" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_ssl=OFF \
    -DFEATURE_testlib=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_direct2d=OFF -DFEATURE_freetype=OFF -DFEATURE_jpeg=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
    -DFEATURE_system_jpeg=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF \
    -DFEATURE_system_textmarkdownreader=OFF
  # Fail now rather than 25 minutes on, in the platform plugin.
  grep -q '^QT_FEATURE_dynamicgl:INTERNAL=OFF' build/CMakeCache.txt ||
    die "qt: the dynamic OpenGL feature is still on"
}

# The last touches:
# 1. The compiler's runtime DLLs, which the C++ DLLs here (Qt, ICU) share,
#    once for all in bin/.
# 2. ICU's build tools (Windows programs) and its tool and test libraries
#    go: a program uses none of them.
# 3. The pkg-config files name the prefix relative to themselves, so the
#    prefix still serves when the cache is moved or restored elsewhere (the
#    CMake packages are relative already).
build_finish() {
  local f path major=${version[icu]%%.*}
  for f in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    path=$($cxx -print-file-name=$f)
    [ -e "$path" ] || die "finish: $cxx has no $f"
    install -m755 "$path" "$prefix/bin/"
  done
  for f in derb escapesrc genbrk genccode gencfu gencmn gencnval gendict gennorm2 genrb gensprep \
    icuexportdata icuinfo icupkg makeconv pkgdata; do
    rm -f "$prefix/bin/$f.exe"
  done
  rm -f "$prefix/bin/icutu$major.dll" "$prefix/bin/icutest$major.dll" \
    "$prefix/lib/libicutu.dll.a" "$prefix/lib/libicutest.dll.a"
  for f in "$prefix"/lib/pkgconfig/*.pc; do
    sed -i "s|$prefix|\${pcfiledir}/../..|g" "$f"
  done
}

step zlib zlib build_zlib
step libdeflate libdeflate build_libdeflate
step zstd libzstd build_zstd
step libpsl libpsl build_psl
step pcre2 pcre2 build_pcre2
step curl curl build_curl
# A native build whose folder went away (the cross build was interrupted
# after removing it) is built again.
[ -e "$stamps/icu" ] || [ -d "$build/icu-native/native" ] || rm -f "$stamps/icu-native"
step icu-native icu build_icu_native
step icu icu build_icu
step qt qt6-base build_qt
step finish - build_finish

rm -rf "$build"
{
  echo "Built by scripts/build-windows-deps.sh for $host"
  echo "$key_text" | head -n $((${#source_packages[@]} + 2))
} >"$prefix/VERSIONS.txt"
[ ! -e "$prefix/MISSING.txt" ] || log "warning: left out: $(tr '\n' ';' <"$prefix/MISSING.txt")"
log "times:"
sed 's/^/  /' "$top/build-times.txt" >&2
touch "$stamps/all"
echo "$prefix" >&3
