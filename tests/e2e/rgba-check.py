#!/usr/bin/env python3
# Checks an exported picture: 8-bit RGBA, its four corners transparent and the avatar's opaque
# pixels in its middle. Prints what it found; exits 1 when any of it is wrong.
#   rgba-check.py FILE.png
import sys

from pixel import header, rows

path = sys.argv[1]
width, height, depth, colour = header(open(path, "rb").read())
print(f"{width} x {height}, {depth}-bit, colour type {colour}")
if depth != 8 or colour != 6:
    sys.exit("FAIL: not 8-bit RGBA")
_, _, _, picture = rows(path)
corners = [picture[y][x * 4 + 3] for y in (0, height - 1) for x in (0, width - 1)]
middle = picture[height // 2]
opaque = sum(1 for x in range(width // 4, 3 * width // 4) if middle[x * 4 + 3] == 255)
print(f"corner alphas {corners}, opaque pixels across the middle half of the middle row: {opaque}")
if any(corners):
    sys.exit("FAIL: a corner is not transparent")
if opaque < width // 10:
    sys.exit("FAIL: no avatar in the middle")
