#!/usr/bin/env python3
"""Draws the top-bar icons of the search and language buttons as white-on-transparent PNGs.

The buttons tint their image (white while the panel is closed, cyan while it is open), so
the icons are white with an anti-aliased alpha edge. Shapes are distance functions sampled
four times per pixel; the output is deterministic (standard library only).

Usage: make_icons.py [OUT_DIR]   (default: this script's folder)
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the scene files
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from scene_tools import segment, white_icon  # noqa: E402

SIZE = 96


def search_icon(x, y):
    """A magnifying glass: a ring and a handle towards the lower right."""
    ring = abs(math.hypot(x - 40, y - 40) - 22) - 5.5
    handle = segment(x, y, 57, 57, 80, 80) - 7.0
    return min(ring, handle)


def language_icon(x, y):
    """A globe: the outline, the equator, two parallels and the central meridian ellipse."""
    cx, cy, r = 48.0, 48.0, 36.0
    d = math.hypot(x - cx, y - cy)
    outline = abs(d - r) - 3.5
    inside = d - r + 1.0
    equator = max(abs(y - cy) - 2.5, inside)
    upper = max(abs(y - (cy - 18)) - 2.2, inside)
    lower = max(abs(y - (cy + 18)) - 2.2, inside)
    # Ellipse of half width 15: its distance approximated by scaling x.
    ex = (x - cx) * (r / 15.0)
    meridian = abs(math.hypot(ex, y - cy) - r) * (15.0 / r) - 2.5
    vertical = max(abs(x - cx) - 2.5, inside)
    return min(outline, equator, upper, lower, meridian, vertical)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, shape in (("search", search_icon), ("language", language_icon)):
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(white_icon(shape, SIZE, SIZE))


if __name__ == "__main__":
    main()
