"""Helpers shared by the generator scripts of the anatomy scene's fragments and pictures:
the interface components they write, and small deterministic PNG images (standard
library only). The scripts import it from this folder."""
import math
import struct
import zlib


def rect(anchor_min, anchor_max, pivot, pos, size):
    """An anchored RectTransform."""
    return {"type": "RectTransform", "fields": {
        "anchorMin": anchor_min, "anchorMax": anchor_max, "pivot": pivot,
        "anchoredPosition": pos, "sizeDelta": size}}


# The side menu's rows: row k of eleven at y = -64 k in one column; on a wide screen (the
# menu is wider there) the same rows in two columns, row k at column k % 2 and line k // 2.
# The wide layout can only move a row by its anchors (the position is shared), so the
# anchors take it up by the difference, as a fraction of the list's 704 units.
SIDE_ROW_PITCH = 64
SIDE_LIST_HEIGHT = 704


def side_row_rect(k, height=60):
    column, line = k % 2, k // 2
    lift = 1 + SIDE_ROW_PITCH * (k - line) / SIDE_LIST_HEIGHT
    r = rect([0, 1], [1, 1], [0, 1], [0, -SIDE_ROW_PITCH * k], [0, height])
    r["fields"].update({"useWide": True, "wideAnchorMin": [column / 2, round(lift, 6)],
                        "wideAnchorMax": [(column + 1) / 2, round(lift, 6)],
                        "wideSizeDelta": [-4, height]})
    return r


def image(colour, sprite=None, raycast=True, aspect=False):
    """An Image: a colour, optionally a sprite (relative to the scene's folder)."""
    fields = {"color": colour}
    if sprite:
        fields["sprite"] = sprite
    if aspect:
        fields["preserveAspect"] = True
    if not raycast:
        fields["raycastTarget"] = False
    return {"type": "Image", "fields": fields}


def segment(px, py, ax, ay, bx, by):
    """Distance from (px, py) to the segment a-b."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def png_rgba(width, height, pixel):
    """An 8-bit RGBA PNG of `pixel(x, y)` -> (r, g, b, a), rows from the top."""
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width))
                    for y in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def white_icon(shape, width, height, samples=4):
    """A white icon whose alpha is the share of `samples` x `samples` points per pixel where
    the distance function `shape(x, y)` is inside (<= 0): an anti-aliased edge for widgets
    that tint their image."""
    step = 1.0 / samples

    def pixel(i, j):
        cover = sum(1 for sj in range(samples) for si in range(samples)
                    if shape(i + (si + 0.5) * step, j + (sj + 0.5) * step) <= 0.0)
        return (255, 255, 255, round(255 * cover / (samples * samples)))
    return png_rgba(width, height, pixel)
