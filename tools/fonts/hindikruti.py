#!/usr/bin/env python3
"""Builds the legacy-layout Hindi display font "hindikruti" from a Unicode Devanagari font.

The Hindi captions are stored as 8-bit legacy byte strings (",Dljs" reads एक्सरे). This
font draws each of those bytes as the Devanagari glyph the legacy typewriter layout puts
there, so the text is shown as Hindi without ever being transcoded. The half forms (half
na, half ka) are unencoded glyphs of the source font, reached here by glyph name. Vowel
signs and the anusvara keep the source font's zero or small advances, so they sit over or
before their consonant as the legacy layout expects.

Usage: hindikruti.py SOURCE.ttf OUTPUT.ttf
The output is deterministic: the same source gives the same bytes.
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# Byte of the legacy layout -> glyph name in Noto Sans Devanagari.
LEGACY_LAYOUT = {
    "v": "adeva",              # अ
    "U": "naprehalfdeva",      # न् (half na)
    ";": "yadeva",             # य
    ",": "edeva",              # ए
    "D": "kaprehalfdeva",      # क् (half ka)
    "l": "sadeva",             # स
    "j": "radeva",             # र
    "s": "evowelsigndeva",     # े over the preceding consonant
    "f": "ivowelsigndeva",     # ि before its consonant
    "N": "chadeva",            # छ
    "i": "padeva",             # प
    "k": "aavowelsigndeva",    # ा
    "a": "anusvaradeva",       # ं over the preceding glyph
    " ": "space",
}

FAMILY = "hindikruti"


def build(source_path: str, output_path: str) -> None:
    font = TTFont(source_path, recalcTimestamp=False)
    missing = [g for g in LEGACY_LAYOUT.values() if g not in font.getGlyphOrder()]
    if missing:
        raise SystemExit(f"{source_path}: glyphs missing for the legacy layout: {', '.join(missing)}")

    # Keep only the glyphs the layout draws; shaping tables are of no use to a legacy font.
    options = subset.Options()
    options.layout_features = []
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.recalc_timestamp = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(glyphs=sorted(set(LEGACY_LAYOUT.values())))
    subsetter.subset(font)

    mapping = {ord(byte): glyph for byte, glyph in LEGACY_LAYOUT.items()}
    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap = dict(mapping)
    font["cmap"].tables = [t for t in font["cmap"].tables if t.isUnicode()]

    for record in font["name"].names:
        if record.nameID in (1, 4, 16):
            record.string = FAMILY
        elif record.nameID == 6:
            record.string = FAMILY + "-Regular"
        elif record.nameID == 3:
            record.string = FAMILY + "-Regular;built from " + source_path.rsplit("/", 1)[-1]
    font.save(output_path)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit("usage: hindikruti.py SOURCE.ttf OUTPUT.ttf")
    try:
        build(sys.argv[1], sys.argv[2])
    except OSError as error:
        raise SystemExit(f"hindikruti: {error}")
