#!/usr/bin/env bash
# Builds and runs the atlas with its default scene: in a window where there is a display,
# otherwise the headless tour of examples/tour/, which writes a screenshot and a state dump
# of every step, the run's stats and its log into out/tour/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
bash scripts/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/anatome" "$@"
fi
out=out/tour
rm -rf "$out"
mkdir -p "$out"
echo "no display: running the headless tour (about a minute)"
status=0
"$build/anatome" --headless --script examples/tour/tour.script.json --out "$out" \
  --dump "$out/final.dump.json" --stats "$out/stats.json" --data-dir "$out/data" "$@" \
  2> "$out/run.log" || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 30 "$out/run.log" >&2
  echo "the tour failed (exit code $status); its files so far are in $out/" >&2
  exit "$status"
fi
echo "tour written to $(pwd)/$out/:"
echo "  screenshots: $(cd "$out" && ls -- *.png | tr '\n' ' ')"
echo "  state dumps: $(cd "$out" && ls -- *.dump.json | tr '\n' ' ')"
echo "  stats.json (start-up time, memory, frame times); run.log (messages of the run)"
