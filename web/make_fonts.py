"""Writes the browser build's font collection: the platform's fonts cut down
to the characters a single-byte text can hold (code points 1 to 255, Latin-1
being its own Unicode), in one TrueType collection for the whole site, and
the text of the fonts' licence to serve beside it.

    make_fonts.py --out fonts.ttc --license OFL.txt --copyright COPYRIGHT
                  MONO.ttf SANS.ttf SERIF.ttf

The faces keep their order (the text module opens face i of the collection
for its face i). Each glyph keeps its outline and hinting instructions as
they are, and the tables the hinting reads (fpgm, prep, cvt, gasp, maxp) stay
whole, so FreeType draws every kept glyph as from the full font. Left out:
the other glyphs, and the layout and kerning tables the text module never
asks for. Identical tables are stored once.

The fonts are under the SIL Open Font License 1.1, whose Reserved Font Names
no modified version may carry, so the cut faces are named after the suite
("Mecanisme Mono", ...). The licence and the copyright lines come from
COPYRIGHT, the fonts package's Debian copyright file.
"""

import argparse
import re

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

CODE_POINTS = range(1, 256)
FAMILY = "Mecanisme"
STYLES = ("Mono", "Sans", "Serif")  # the faces' names in the collection, in their order
# A modified version may carry no Reserved Font Name in the names that name
# a face to its users. rename() sets family (1), unique identifier (3), full
# name (4) and PostScript name (6); the typographic and variation names,
# which would name it too, are left out.
DROPPED_NAMES = (16, 17, 18, 21, 22, 25)
DESCRIPTION = 10


def cut_down(path):
    options = subset.Options()
    options.hinting = True
    options.layout_features = []
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "kern", "FFTM"]
    options.recalc_bounds = False
    options.recalc_timestamp = False
    options.name_IDs = ["*"]  # the licence and trademark notices too
    font = TTFont(path, recalcBBoxes=False, recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=CODE_POINTS)
    subsetter.subset(font)
    return font


def origin(font):
    """The face's own name and version: "Liberation Mono 2.1.5"."""
    names = font["name"]
    return "%s %s" % (names.getDebugName(4), names.getDebugName(5).replace("Version ", ""))


def rename(font, name):
    """Names the face `name` ("Mecanisme Mono"); its description says what
    it was cut from. Copyright, trademark and licence notices stay."""
    table = font["name"]
    given = {1: name, 3: "%s %s" % (name, table.getDebugName(5)), 4: name, 6: name.replace(" ", ""),
             DESCRIPTION: "%s: %s, regular, cut down to the characters of code points 1 to 255"
                          % (name, origin(font))}
    table.names = [record for record in table.names if record.nameID not in DROPPED_NAMES]
    for record in table.names:
        if record.nameID in given:
            record.string = given[record.nameID]


def deb822_paragraphs(text):
    """The paragraphs of a Debian control-style file, each a {field: value}
    with the value's continuation lines unindented ("." for an empty line)."""
    paragraphs = []
    for block in re.split(r"\n\s*\n", text.strip()):
        fields, field = {}, None
        for line in block.splitlines():
            if line[:1] in (" ", "\t") and field:
                fields[field] += "\n" + ("" if line.strip() == "." else line[1:])
            elif ":" in line:
                field, value = line.split(":", 1)
                fields[field] = value.strip()
        paragraphs.append(fields)
    return paragraphs


def license_text(copyright_path, faces):
    """The fonts' copyright lines and licence, as the Debian copyright file
    states them for the font files, under a head that says what was made of
    which fonts. `faces` are the (new name, origin) of each face."""
    with open(copyright_path, encoding="utf-8", errors="replace") as f:
        paragraphs = deb822_paragraphs(f.read())
    fonts = next((p for p in paragraphs if "OFL" in p.get("License", "").split("\n")[0]), None)
    if fonts is None:
        raise SystemExit("%s states no SIL Open Font License" % copyright_path)
    head = "%s (fonts.ttc)" % ", ".join(name for name, _ in faces)
    made = ("The fonts in fonts.ttc are a Modified Version of %s (regular), cut down to the characters "
            "of code points 1 to 255, without their layout and kerning tables, and renamed, as the "
            "licence asks of a Modified Version. Their glyphs' outlines and hinting are those of the "
            "original fonts." % ", ".join(source for _, source in faces))
    licence = fonts["License"].split("\n", 1)[1].rstrip()
    return "%s\n%s\n\n%s\n\n%s\n\n%s\n" % (head, "=" * len(head), wrapped(made), fonts["Copyright"].strip(),
                                          licence)


def wrapped(text, width=72):
    lines, line = [], ""
    for word in text.split():
        if line and len(line) + 1 + len(word) > width:
            lines.append(line)
            line = word
        else:
            line = "%s %s" % (line, word) if line else word
    return "\n".join(lines + [line])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--license", required=True, help="where to write the fonts' licence text")
    parser.add_argument("--copyright", required=True, help="the fonts package's Debian copyright file")
    parser.add_argument("fonts", nargs=3, help="the mono, sans and serif font files, in the order of the faces")
    args = parser.parse_args()

    fonts = [cut_down(path) for path in args.fonts]
    faces = [("%s %s" % (FAMILY, style), origin(font)) for font, style in zip(fonts, STYLES)]
    for font, (name, _) in zip(fonts, faces):
        rename(font, name)
    collection = TTCollection()
    collection.fonts = fonts
    collection.save(args.out, shareTables=True)
    with open(args.license, "w", encoding="utf-8") as f:
        f.write(license_text(args.copyright, faces))


if __name__ == "__main__":
    main()
