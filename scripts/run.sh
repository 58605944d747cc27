#!/usr/bin/env bash
# Builds and runs the atlas with its default scene: in a window where there is a display,
# otherwise a headless tour that writes its screenshots and state dump into out/tour/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
bash scripts/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/anatome" "$@"
fi
mkdir -p out/tour
"$build/anatome" --headless --script examples/tour/tour.script.json --out out/tour \
  --dump out/tour/final.dump.json "$@"
echo "tour written to out/tour/"
