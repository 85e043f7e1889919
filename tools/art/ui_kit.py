#!/usr/bin/env python3
"""Draws the shared UI sprites: the card, the key and the round key, white so that an Image's
colour tints them, each with a soft shadow baked in and nine-slice borders beside it.

    python3 tools/art/ui_kit.py

Needs rsvg-convert (Debian librsvg2-bin). Writes assets/Resources/Velmora/UI/.
"""

import json
import os
import subprocess
import tempfile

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
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, (size, margin, radius, blur, drop, sliced) in SPRITES.items():
            svg = os.path.join(tmp, name + ".svg")
            with open(svg, "w") as f:
                f.write(rounded(size, margin, radius, blur, drop))
            subprocess.run(["rsvg-convert", "-o", os.path.join(OUT, name + ".png"), svg], check=True)
            meta = os.path.join(OUT, name + ".sprite.json")
            if sliced:
                b = margin + radius + 2
                with open(meta, "w") as f:
                    json.dump({"border": {"left": b, "bottom": b, "right": b, "top": b}}, f)
                    f.write("\n")
            elif os.path.exists(meta):
                os.remove(meta)


if __name__ == "__main__":
    main()
