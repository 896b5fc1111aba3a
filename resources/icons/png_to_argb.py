#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the pixels of an 8-bit RGBA PNG (not interlaced) as C++ array
elements, one 0xAARRGGBB value per pixel, row by row from the top.

    png_to_argb.py resources/icons/karvela.png > src/gui/window/window_icon_pixels.inc

The window's built-in icon is made from these values, so that no image reader
is needed before the window shows; a test checks them against the PNG.
"""
import struct
import sys
import zlib


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def pixels(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, colour, interlace) != (8, 6, 0):
                sys.exit(f"{path}: only 8-bit RGBA without interlace is read")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw, stride, rows, previous = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up, corner = previous[i], previous[i - 4] if i >= 4 else 0
            line[i] = (line[i] + (0, left, up, (left + up) // 2, paeth(left, up, corner))[kind]) & 255
        rows.append(line)
        previous = line
    return width, height, rows


def main():
    width, height, rows = pixels(sys.argv[1])
    print(f"// {width} x {height} pixels of {sys.argv[1]}, written by resources/icons/png_to_argb.py")
    for line in rows:
        values = [(line[i + 3] << 24) | (line[i] << 16) | (line[i + 1] << 8) | line[i + 2]
                  for i in range(0, len(line), 4)]
        for start in range(0, len(values), 8):
            print(" ".join(f"0x{v:08x}u," for v in values[start:start + 8]))


if __name__ == "__main__":
    main()
