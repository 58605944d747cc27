#!/usr/bin/env bash
# Builds and runs every test through CTest (unit tests and the example scripts).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
bash scripts/build.sh "$@"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
