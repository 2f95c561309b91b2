#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the program need.
# Idempotent: only what is missing is installed.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config lld
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev qt6-base-dev qt6-translations-l10n libgl-dev
  qt6-svg-dev
  libcurl4-openssl-dev libpugixml-dev libxlsxwriter-dev libcpp-httplib-dev
  fonts-liberation2 xdg-utils unzip libxml2-utils
  xvfb xauth
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
