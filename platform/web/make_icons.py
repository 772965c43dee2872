#!/usr/bin/env python3
"""Makes the web app's icons from the game's logo: the 4-bit BMP picture in the middle of a
square of the colour of its face, as PNG files.

make_icons.py LOGO.bmp OUT_DIR SIZE [SIZE...]  writes OUT_DIR/icon-SIZE.png for each SIZE."""
import struct
import sys
import zlib


def read_bmp(path):
    """The picture's rows (top first) of RGB triples, from an uncompressed 4-bit BMP."""
    data = open(path, 'rb').read()
    offset, = struct.unpack_from('<I', data, 10)
    header, width, height, _, bits = struct.unpack_from('<IiiHH', data, 14)
    if bits != 4:
        raise SystemExit(f'{path}: not a 4-bit picture')
    palette = [tuple(data[14 + header + 4 * i + j] for j in (2, 1, 0)) for i in range(16)]
    stride = ((width * 4 + 31) // 32) * 4
    rows = []
    for y in range(abs(height)):
        start = offset + stride * y
        row = [palette[(data[start + x // 2] >> (0 if x % 2 else 4)) & 15] for x in range(width)]
        rows.append(row)
    return rows if height < 0 else rows[::-1]


def write_png(path, rows):
    def chunk(kind, body):
        return (struct.pack('>I', len(body)) + kind + body +
                struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b''.join(b'\0' + bytes(c for pixel in row for c in pixel) for row in rows)
    header = struct.pack('>IIBBBBB', len(rows[0]), len(rows), 8, 2, 0, 0, 0)
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
                  chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def icon(logo, size):
    """The logo filling nine tenths of the square, nearest pixel, on the colour of its face."""
    height, width = len(logo), len(logo[0])
    drawn = size * 9 // 10
    drawn_width, drawn_height = drawn * width // max(width, height), drawn * height // max(width, height)
    left, top = (size - drawn_width) // 2, (size - drawn_height) // 2
    background = logo[height // 2][4]
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            inside = left <= x < left + drawn_width and top <= y < top + drawn_height
            pixel = logo[(y - top) * height // drawn_height][(x - left) * width // drawn_width] \
                if inside else background
            row.append(pixel)
        rows.append(row)
    return rows


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    logo = read_bmp(sys.argv[1])
    for size in sys.argv[3:]:
        write_png(f'{sys.argv[2]}/icon-{size}.png', icon(logo, int(size)))


main()
