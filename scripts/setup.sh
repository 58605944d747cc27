#!/usr/bin/env bash
# Installs everything Anatome needs to build, run and test on Debian 12: the compiler,
# CMake and every library. Safe to run again. Works as root or through sudo.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 xvfb xauth
  libglm-dev libembree-dev libtinygltf-dev nlohmann-json3-dev
  libimgui-dev libfreetype-dev libstb-dev
  libespeak-ng-dev espeak-ng-data
  fonts-noto-core fonts-noto-cjk
  mricron-data zlib1g-dev libmeshoptimizer-dev python3-fonttools
  libcli11-dev libfmt-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
)

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "setup: run as root or install sudo" >&2
  exit 1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -eq 0 ]; then
  echo "setup: all packages are installed"
  exit 0
fi
echo "setup: installing ${missing[*]}"
"${sudo[@]}" apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
