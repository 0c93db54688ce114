"""One crop of the same state drawn in classic pixels and drawn crisp, side
by side, for the README: the classic picture (the snapshot tool at scale 1)
shown in K x K blocks on the left, the crisp one (at scale K) on the right,
with a gap between them. Only the standard library: the snapshot tool writes
PPM, and this writes a plain PNG.

    side_by_side.py CLASSIC.ppm CRISP.ppm X,Y,WIDTH,HEIGHT OUT.png

X, Y, WIDTH and HEIGHT are in page pixels.
"""

import struct
import sys
import zlib

GAP = 8  # device pixels of white between the two crops


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = data.split(maxsplit=4)
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit("%s: not an 8-bit PPM" % path)
    width, height = int(fields[1]), int(fields[2])
    return width, height, fields[4]


def crop(image, x, y, width, height, block):
    """Rows of RGB bytes of the crop, each pixel repeated `block` times
    across and down."""
    image_width, _, rgb = image
    rows = []
    for row in range(y, y + height):
        start = (row * image_width + x) * 3
        line = rgb[start:start + width * 3]
        wide = b"".join(line[i:i + 3] * block for i in range(0, len(line), 3))
        rows.extend([wide] * block)
    return rows


def write_png(path, width, rows):
    raw = b"".join(b"\0" + row for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, len(rows), 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    classic, crisp = read_ppm(sys.argv[1]), read_ppm(sys.argv[2])
    k = crisp[0] // classic[0]
    if k < 1 or crisp[0] != classic[0] * k or crisp[1] != classic[1] * k:
        sys.exit("the crisp picture must be the classic one's size times a whole number")
    x, y, width, height = (int(v) for v in sys.argv[3].split(","))
    if x < 0 or y < 0 or width < 1 or height < 1 or x + width > classic[0] or y + height > classic[1]:
        sys.exit("the crop must lie inside the page")
    left = crop(classic, x, y, width, height, k)
    right = crop(crisp, x * k, y * k, width * k, height * k, 1)
    gap = b"\xff" * (GAP * 3)
    write_png(sys.argv[4], 2 * width * k + GAP, [a + gap + b for a, b in zip(left, right)])


if __name__ == "__main__":
    main()
