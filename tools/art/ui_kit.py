#!/usr/bin/env python3
"""Draws the shared UI sprites: the card, the key and the round key, white so that an Image's
colour tints them, each with a soft shadow baked in and nine-slice borders beside it.

    python3 tools/art/ui_kit.py

Needs rsvg-convert (Debian librsvg2-bin). Writes assets/Resources/Velmora/UI/.
"""

import os

from render import render_all, write_slices

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "Resources", "Velmora", "UI")


def rounded(size, margin, radius, shadow, drop):
    inner = size - 2 * margin
    # The shadow sits a little lower than the shape and is blurred; the shape itself is flat white.
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 {size} {size}">'
            f'<defs><filter id="s" x="-50%" y="-50%" width="200%" height="200%">'
            f'<feGaussianBlur stdDeviation="{shadow}"/></filter></defs>'
            f'<rect x="{margin}" y="{margin + drop}" width="{inner}" height="{inner}" rx="{radius}" '
            f'fill="black" fill-opacity="0.16" filter="url(#s)"/>'
            f'<rect x="{margin}" y="{margin}" width="{inner}" height="{inner}" rx="{radius}" fill="white"/>'
            f'</svg>')


# name -> (picture side, margin for the shadow, corner radius, shadow blur, shadow drop, sliced)
SPRITES = {
    "Card": (160, 18, 28, 7, 5, True),
    "Key": (128, 12, 24, 4, 3, True),
    "RoundKey": (144, 12, 60, 4, 3, False),
    "Flat": (96, 2, 24, 0.01, 0, True),  # no shadow: chips, fields, bars
}


def main():
    pictures = []
    for name, (size, margin, radius, blur, drop, sliced) in SPRITES.items():
        png = os.path.join(OUT, name + ".png")
        pictures.append((rounded(size, margin, radius, blur, drop), png))
        b = margin + radius + 2
        write_slices(png, {"left": b, "bottom": b, "right": b, "top": b} if sliced else None)
    render_all(pictures)


if __name__ == "__main__":
    main()
