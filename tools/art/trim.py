"""Cuts a layer picture down to its content and writes where it sat on its canvas.

    trim_to_content("assets/.../YF_1_S1.png")   # rewrites the PNG, writes YF_1_S1.sprite.json

A worn item then decodes and holds only its own pixels. The cut keeps MARGIN empty texels around
the content (less at the canvas edge), so the game samples exactly the texels the whole canvas
gave, and the wardrobe thumbnail's widening around the content still lies inside the picture.
The sprite settings beside it name the canvas: {"canvas": {"x", "y", "width", "height"}}, x and y
the cut's bottom-left corner on the canvas, from the canvas's bottom-left.

Plain Python (zlib): reads the 8-bit RGBA PNGs rsvg-convert writes and writes the same kind, with
adaptive row filters and zlib level 9, so redrawing the art gives the same files.
"""

import json
import os
import struct
import zlib

MARGIN = 2


def _chunks(data):
    at = 8
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def read_png(path):
    """(width, height, rows): rows top first, each a bytearray of RGBA bytes."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    idat = []
    width = height = 0
    for kind, body in _chunks(data):
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert (depth, colour, interlace) == (8, 6, 0), f"{path}: not 8-bit RGBA, not interlaced"
        elif kind == b"IDAT":
            idat.append(body)
    raw = zlib.decompress(b"".join(idat))
    stride = width * 4
    rows = []
    prev = bytearray(stride)
    for y in range(height):
        at = y * (stride + 1)
        kind = raw[at]
        row = bytearray(raw[at + 1:at + 1 + stride])
        if kind == 1:
            for i in range(4, stride):
                row[i] = (row[i] + row[i - 4]) & 255
        elif kind == 2:
            row = bytearray((a + b) & 255 for a, b in zip(row, prev))
        elif kind == 3:
            for i in range(stride):
                left = row[i - 4] if i >= 4 else 0
                row[i] = (row[i] + ((left + prev[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = row[i - 4] if i >= 4 else 0
                b = prev[i]
                c = prev[i - 4] if i >= 4 else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(row)
        prev = row
    return width, height, rows


def _filtered(row, prev):
    """The row under each of the five filters, the one with the smallest sum of signed bytes."""
    n = len(row)
    left = bytes(4) + bytes(row[:n - 4])
    upleft = bytes(4) + bytes(prev[:n - 4])
    sub = bytes((x - a) & 255 for x, a in zip(row, left))
    up = bytes((x - b) & 255 for x, b in zip(row, prev))
    avg = bytes((x - ((a + b) >> 1)) & 255 for x, a, b in zip(row, left, prev))
    paeth = bytearray(n)
    for i, (x, a, b, c) in enumerate(zip(row, left, prev, upleft)):
        p = a + b - c
        pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
        paeth[i] = (x - (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    best = None
    for kind, data in enumerate((bytes(row), sub, up, avg, bytes(paeth))):
        cost = sum(v if v < 128 else 256 - v for v in data)
        if best is None or cost < best[0]:
            best = (cost, kind, data)
    return bytes([best[1]]) + best[2]


def write_png(path, width, height, rows):
    raw = bytearray()
    prev = bytes(width * 4)
    for row in rows:
        raw += _filtered(row, prev)
        prev = row

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    head = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def content_box(width, height, rows):
    """(x0, y0, x1, y1) of the texels with any alpha, top-down, ends exclusive; None when empty."""
    x0, y0, x1, y1 = width, height, 0, 0
    for y, row in enumerate(rows):
        alpha = row[3::4]
        if not any(alpha):
            continue
        first = next(i for i, a in enumerate(alpha) if a)
        last = width - next(i for i, a in enumerate(reversed(alpha)) if a)
        x0, x1 = min(x0, first), max(x1, last)
        y0, y1 = min(y0, y), y + 1
    return (x0, y0, x1, y1) if x0 < x1 else None


def trim_to_content(png_path):
    """Rewrites the picture cut to its content plus MARGIN and writes its canvas beside it."""
    width, height, rows = read_png(png_path)
    box = content_box(width, height, rows)
    meta = png_path[:-4] + ".sprite.json"
    if box is None:
        if os.path.exists(meta):
            os.remove(meta)
        return
    x0, y0 = max(box[0] - MARGIN, 0), max(box[1] - MARGIN, 0)
    x1, y1 = min(box[2] + MARGIN, width), min(box[3] + MARGIN, height)
    write_png(png_path, x1 - x0, y1 - y0, [row[x0 * 4:x1 * 4] for row in rows[y0:y1]])
    with open(meta, "w") as f:
        json.dump({"canvas": {"x": x0, "y": height - y1, "width": width, "height": height}}, f)
        f.write("\n")
