#!/usr/bin/env python3
"""Draws the program's icon: a till on a blue rounded square, one 256 x 256
image of 32 bits per pixel (PNG inside the icon file). Usage: make_icon.py OUT"""
import struct
import sys
import zlib

SIZE = 256
BLUE = (25, 98, 178, 255)
WHITE = (255, 255, 255, 255)
AMBER = (255, 184, 28, 255)
CLEAR = (0, 0, 0, 0)


def inside_rounded(x, y, left, top, right, bottom, radius):
    if not (left <= x < right and top <= y < bottom):
        return False
    cx = min(max(x, left + radius), right - 1 - radius)
    cy = min(max(y, top + radius), bottom - 1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def pixel(x, y):
    if not inside_rounded(x, y, 8, 8, 248, 248, 44):
        return CLEAR
    if inside_rounded(x, y, 60, 52, 196, 124, 10):       # the till's screen
        return AMBER if 76 <= x < 180 and 80 <= y < 96 else WHITE
    if inside_rounded(x, y, 44, 140, 212, 204, 12):      # its body with the keys
        key = (x - 64) % 36 < 22 and (y - 152) % 26 < 14 and 64 <= x < 200 and 152 <= y < 192
        return BLUE if key else WHITE
    return BLUE


def png():
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(SIZE)) for y in range(SIZE))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


def main():
    image = png()
    # One entry; 0 stands for 256 in the width and height bytes.
    icon = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 0, 0, 0, 0, 1, 32, len(image), 22) + image
    with open(sys.argv[1], "wb") as out:
        out.write(icon)


if __name__ == "__main__":
    main()
