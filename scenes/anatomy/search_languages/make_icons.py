#!/usr/bin/env python3
"""Draws the top-bar icons of the search and language buttons as white-on-transparent PNGs.

The buttons tint their image (white while the panel is closed, cyan while it is open), so
the icons are white with an anti-aliased alpha edge. Shapes are distance functions sampled
four times per pixel; the output is deterministic (standard library only).

Usage: make_icons.py [OUT_DIR]   (default: this script's folder)
"""
import math
import os
import struct
import sys
import zlib

SIZE = 96
SAMPLES = 4  # per axis


def segment(px, py, ax, ay, bx, by):
    """Distance from (px, py) to the segment a-b."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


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


def render(shape):
    rows = []
    step = 1.0 / SAMPLES
    for j in range(SIZE):
        row = bytearray([0])  # filter: none
        for i in range(SIZE):
            cover = 0
            for sj in range(SAMPLES):
                for si in range(SAMPLES):
                    if shape(i + (si + 0.5) * step, j + (sj + 0.5) * step) <= 0.0:
                        cover += 1
            alpha = round(255 * cover / (SAMPLES * SAMPLES))
            row += bytes((255, 255, 255, alpha))
        rows.append(bytes(row))
    return b"".join(rows)


def png(pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, shape in (("search", search_icon), ("language", language_icon)):
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(png(render(shape)))


if __name__ == "__main__":
    main()
