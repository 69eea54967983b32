#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need,
# asking apt only when one of them is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config make clang-format
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  qt6-base-dev qt6-qpa-plugins libgl-dev fonts-wqy-microhei
  libcurl4-openssl-dev libpcre2-dev libicu-dev zlib1g-dev libdeflate-dev libzstd-dev libpsl-dev
  libcpp-httplib-dev libssl-dev openssl wget
  python3 librsvg2-bin man-db groff-base bash-completion zsh desktop-file-utils appstream xvfb
  python3-distributed zstd
  python3-dev pybind11-dev python3-pybind11 python3-pytest python3-setuptools python3-pip
  python3-lxml python3-html5lib python3-bs4
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
