#!/usr/bin/env python3
# Prints "r g b" of the pixel at x, y (from the top-left) of an 8-bit RGB or RGBA PNG.
#   pixel.py FILE.png X Y
import struct
import sys
import zlib


def header(data):
    """(width, height, bit depth, colour type) from the IHDR chunk."""
    return struct.unpack(">IIBB", data[16:26])


def rows(path, last_row=None):
    """The picture's size, channels and its unfiltered rows up to last_row (all by default)."""
    data = open(path, "rb").read()
    width, height, depth, colour = header(data)
    channels = {2: 3, 6: 4}[colour]
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        if kind == b"IDAT":
            idat += data[pos + 8:pos + 8 + n]
        pos += 12 + n
    raw, stride = zlib.decompress(idat), width * channels
    prev, out = bytearray(stride), []
    for row in range(height if last_row is None else last_row + 1):
        f = raw[row * (stride + 1)]
        line = bytearray(raw[row * (stride + 1) + 1:(row + 1) * (stride + 1)])
        if f == 2:
            line = bytearray((x + u) & 255 for x, u in zip(line, prev))
        elif f:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                up, c = prev[i], prev[i - channels] if i >= channels else 0
                if f == 1: line[i] = (line[i] + a) & 255
                elif f == 3: line[i] = (line[i] + (a + up) // 2) & 255
                elif f == 4:
                    p = a + up - c
                    pa, pb, pc = abs(p - a), abs(p - up), abs(p - c)
                    line[i] = (line[i] + (a if pa <= pb and pa <= pc else up if pb <= pc else c)) & 255
        out.append(line)
        prev = line
    return width, height, channels, out


if __name__ == "__main__":
    path, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    _, _, channels, picture = rows(path, y)
    print(*picture[y][x * channels:x * channels + 3])
