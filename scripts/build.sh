#!/usr/bin/env bash
# Configures and builds Anatome into build/ (or the folder in BUILD_DIR).
# Extra arguments go to CMake's configure step, e.g. -DANATOME_SANITIZE=ON.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja "$@"
cmake --build "$build" -j "$(nproc)"
