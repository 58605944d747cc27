#!/usr/bin/env bash
# Regenerates the shell's scene fragment (scenes/anatomy/help_exit_slides.json) and renders
# its pictures with the app, headless, from the content of a build: the fourteen slides, the
# two help pictures and the loading screen's picture. Usage: scripts/render-shell-pictures.sh
# [BUILD_DIR] (default build/, which must hold anatome and its generated content).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
python3 scenes/anatomy/help_exit_slides/make_fragment.py
python3 scenes/anatomy/help_exit_slides/make_pictures.py "$build"
