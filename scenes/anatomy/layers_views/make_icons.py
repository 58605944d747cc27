#!/usr/bin/env python3
"""Draws the icons of the layer menu and the vertebra button as white-on-transparent PNGs.

The widgets tint these images (the reproductive layer button white or cyan by its layer's
state), so the shapes are white with an anti-aliased alpha edge. Shapes are distance
functions sampled four times per pixel; the output is deterministic (standard library only).

Usage: make_icons.py [OUT_DIR]   (default: this script's folder)
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the scene files
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from scene_tools import segment, white_icon  # noqa: E402


def rounded_box(px, py, cx, cy, hw, hh, r):
    """Signed distance to a rectangle of half size (hw, hh) with corner radius r."""
    qx = abs(px - cx) - (hw - r)
    qy = abs(py - cy) - (hh - r)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def carve(base, hole):
    """The base shape with the hole cut out."""
    return max(base, -hole)


# Layer button plates: 192 x 64, a rounded plate with the sex symbol cut out on the left,
# so the caption beside it stays readable on the plate.
PLATE_W, PLATE_H = 192, 64


def plate(x, y):
    return rounded_box(x, y, PLATE_W / 2, PLATE_H / 2, PLATE_W / 2 - 1, PLATE_H / 2 - 1, 14)


def male_symbol(x, y):
    ring = abs(math.hypot(x - 28, y - 38) - 11) - 3
    shaft = segment(x, y, 36, 30, 46, 20) - 3
    head_a = segment(x, y, 46, 20, 38, 20) - 3
    head_b = segment(x, y, 46, 20, 46, 28) - 3
    return min(ring, shaft, head_a, head_b)


def female_symbol(x, y):
    ring = abs(math.hypot(x - 32, y - 26) - 11) - 3
    stem = segment(x, y, 32, 37, 32, 54) - 3
    bar = segment(x, y, 25, 47, 39, 47) - 3
    return min(ring, stem, bar)


def male_plate(x, y):
    return carve(plate(x, y), male_symbol(x, y))


def female_plate(x, y):
    return carve(plate(x, y), female_symbol(x, y))


# Vertebra button sprites: 96 x 96.
ICON = 96


def vertebra_icon(x, y):
    """A vertebra seen from above: the body, the ring of the canal and three processes."""
    body = math.hypot((x - 48) / 1.25, y - 34) - 17
    ring = abs(math.hypot(x - 48, y - 62) - 12) - 4
    spine = segment(x, y, 48, 74, 48, 90) - 4
    left = segment(x, y, 38, 56, 14, 50) - 4
    right = segment(x, y, 58, 56, 82, 50) - 4
    return min(body, ring, spine, left, right)


def skeleton_icon(x, y):
    """A figure: head, trunk, arms and legs, for the way back to the whole body."""
    head = math.hypot(x - 48, y - 16) - 9
    trunk = segment(x, y, 48, 27, 48, 60) - 4
    arms = segment(x, y, 24, 38, 72, 38) - 3.5
    left = segment(x, y, 48, 60, 34, 88) - 4
    right = segment(x, y, 48, 60, 62, 88) - 4
    return min(head, trunk, arms, left, right)


ICONS = [
    ("layer_male.png", male_plate, PLATE_W, PLATE_H),
    ("layer_female.png", female_plate, PLATE_W, PLATE_H),
    ("vertebra.png", vertebra_icon, ICON, ICON),
    ("skeleton.png", skeleton_icon, ICON, ICON),
]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(out, exist_ok=True)
    for name, shape, width, height in ICONS:
        with open(os.path.join(out, name), "wb") as f:
            f.write(white_icon(shape, width, height))


if __name__ == "__main__":
    main()
