"""Writes the browser build's font collection: the platform's fonts cut down
to the characters a single-byte text can hold (code points 1 to 255, Latin-1
being its own Unicode), in one TrueType collection for the whole site.

    make_fonts.py --out fonts.ttc MONO.ttf SANS.ttf SERIF.ttf

The faces keep their order (the text module opens face i of the collection
for its face i). Each glyph keeps its outline and hinting instructions as
they are, and the tables the hinting reads (fpgm, prep, cvt, gasp, maxp) stay
whole, so FreeType draws every kept glyph as from the full font. Left out:
the other glyphs, and the layout and kerning tables the text module never
asks for. Identical tables are stored once.
"""

import argparse

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

CODE_POINTS = range(1, 256)


def cut_down(path):
    options = subset.Options()
    options.hinting = True
    options.layout_features = []
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "kern", "FFTM"]
    options.recalc_bounds = False
    options.recalc_timestamp = False
    font = TTFont(path, recalcBBoxes=False, recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=CODE_POINTS)
    subsetter.subset(font)
    return font


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("fonts", nargs="+", help="the font files, in the order of the faces")
    args = parser.parse_args()

    collection = TTCollection()
    collection.fonts = [cut_down(path) for path in args.fonts]
    collection.save(args.out, shareTables=True)


if __name__ == "__main__":
    main()
