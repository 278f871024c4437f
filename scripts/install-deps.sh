#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when some are missing.
# --clang: also what the clang build needs (sanitizer and libFuzzer runtimes).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config ccache git
  libluajit-5.1-dev libpolyclipping-dev librecast-dev libcurl4-openssl-dev
  libcpp-httplib-dev nlohmann-json3-dev libre2-dev libssl-dev zlib1g-dev
  libcli11-dev libglm-dev libfmt-dev libstb-dev libsqlite3-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  fonts-dejavu-core fonts-wqy-microhei libfribidi-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libjemalloc2 libtcmalloc-minimal4
)
if [ "${1:-}" = "--clang" ]; then packages+=(clang libclang-rt-14-dev); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
