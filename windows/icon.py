#!/usr/bin/env python3
"""Draws windows/diagonala.ico, the program's icon on Windows: the page's
icon (web/index.html), a 3 by 3 matrix with its secondary diagonal in
green on a dark rounded square, at the sizes Explorer, the taskbar and the
window's title use. Run it again only when the drawing changes; the build
takes the .ico as it is, so that no drawing tool is needed to build:

    python3 windows/icon.py windows/diagonala.ico

Standard library only. Small sizes are 32-bit bitmaps, which every Windows
reads; 256 is a PNG, as Windows expects at that size."""
import struct
import sys
import zlib

# The page's icon, in its own 48-unit square.
BACKGROUND = (0x0D, 0x11, 0x17)
GREY = (0x3D, 0x44, 0x4D)
GREEN = (0x56, 0xD3, 0x64)
CORNER = 8
CELLS = [(x, y, GREEN if x + y == 38 else GREY) for y in (6, 19, 32) for x in (6, 19, 32)]
SIZES = (16, 20, 24, 32, 40, 48, 64, 256)
SAMPLES = 4  # per pixel and axis: edges are shaded by how much they cover


def inside_background(x, y):
    # The rounded square: a point near a corner must lie within its arc.
    cx = min(max(x, CORNER), 48 - CORNER)
    cy = min(max(y, CORNER), 48 - CORNER)
    return (x - cx) ** 2 + (y - cy) ** 2 <= CORNER ** 2


def colour_at(x, y):
    for left, top, colour in CELLS:
        if left <= x < left + 10 and top <= y < top + 10:
            return colour
    return BACKGROUND if inside_background(x, y) else None


def draw(size):
    """Rows of (r, g, b, a), top row first."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            total = [0, 0, 0]
            covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) * 48 / size
                    y = (py + (sy + 0.5) / SAMPLES) * 48 / size
                    colour = colour_at(x, y)
                    if colour:
                        covered += 1
                        total = [t + c for t, c in zip(total, colour)]
            if covered:
                row.append(tuple(round(t / covered) for t in total) + (round(255 * covered / SAMPLES ** 2),))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def png(size, rows):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    raw = b''.join(b'\0' + bytes(v for pixel in row for v in pixel) for row in rows)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def bitmap(size, rows):
    # A DIB without its file header, twice as tall for the mask after it;
    # rows bottom up, blue green red alpha.
    header = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b''.join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    stride = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, pixel in enumerate(row):
            if pixel[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def main(out):
    images = []
    for size in SIZES:
        rows = draw(size)
        images.append((size, png(size, rows) if size >= 256 else bitmap(size, rows)))
    data = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in images:
        data += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    data += b''.join(image for _, image in images)
    with open(out, 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main(sys.argv[1])
