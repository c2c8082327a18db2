#!/usr/bin/env python3
"""Writes res/taravel.ico: one 32x32 image in 16 colours (4 bits per pixel).

The picture: a navy tile with a bold white "P" and, below it, a row of
yellow dots for the primes among 1..16. Run it again after changing it:
    python3 res/make_icon.py res/taravel.ico
"""
import struct
import sys

# The standard 16-colour palette (index -> RGB).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
NAVY, GREY, YELLOW, WHITE, BLACK = 4, 8, 11, 15, 0

LETTER = [  # 14 x 18 bold "P"
    "1111111111....",
    "11111111111...",
    "111111111111..",
    "1111....11111.",
    "1111.....1111.",
    "1111.....1111.",
    "1111.....1111.",
    "1111....11111.",
    "111111111111..",
    "11111111111...",
    "111111111.....",
    "1111..........",
    "1111..........",
    "1111..........",
    "1111..........",
    "1111..........",
    "1111..........",
    "1111..........",
]


def picture():
    size = 32
    pixels = [[None] * size for _ in range(size)]  # None = transparent
    for y in range(1, 31):
        for x in range(1, 31):
            corner = (x in (1, 30)) and (y in (1, 30))
            if not corner:
                pixels[y][x] = NAVY
    for x in range(2, 30):  # a darker frame line at the bottom and right
        pixels[30][x] = BLACK
    for y in range(2, 30):
        pixels[y][30] = BLACK
    for dy, row in enumerate(LETTER):
        for dx, c in enumerate(row):
            if c == "1":
                pixels[4 + dy][9 + dx] = WHITE
                if pixels[5 + dy][10 + dx] == NAVY:
                    pixels[5 + dy][10 + dx] = GREY
    primes = [2, 3, 5, 7, 11, 13]
    for i, _ in enumerate(primes):
        x = 4 + i * 4
        for yy in (25, 26):
            for xx in (x, x + 1):
                pixels[yy][xx] = YELLOW
    return pixels


def ico(pixels):
    size = len(pixels)
    xor = bytearray()
    mask = bytearray()
    for y in reversed(range(size)):  # bottom-up rows
        row = pixels[y]
        for x in range(0, size, 2):
            a = row[x] if row[x] is not None else 0
            b = row[x + 1] if row[x + 1] is not None else 0
            xor.append((a << 4) | b)
        bits = 0
        for x in range(size):
            bits = (bits << 1) | (1 if row[x] is None else 0)
        mask += struct.pack(">I", bits)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0,
                         len(xor) + len(mask), 0, 0, 16, 0)
    image = header + palette + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    with open(sys.argv[1] if len(sys.argv) > 1 else "taravel.ico", "wb") as f:
        f.write(ico(picture()))
