#!/usr/bin/env python3
"""Draws the colour panel's sprites: the bar strip shape and its frame, the bar knob, the value
bar's "Pop" tick, the gradient chips' ring and swatch, and the plates' face. White where the
scene's colours or the strip shader tint them; nine-slice borders beside the stretchable ones.

    python3 tools/art/colour_panel.py

Needs rsvg-convert (Debian librsvg2-bin). Writes assets/Resources/Velmora/UI/Colour/.
"""

import os

from render import render_all, write_slices

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "Resources", "Velmora", "UI", "Colour")
INK = "#3B3430"
MUTED = "#8A817A"


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f'<defs>{defs}</defs>{body}</svg>')


def blur(ident, deviation):
    return (f'<filter id="{ident}" x="-50%" y="-50%" width="200%" height="200%">'
            f'<feGaussianBlur stdDeviation="{deviation}"/></filter>')


def strip():
    # The strip shader keeps the sprite's alpha and, faintly, its shading: a white capsule shows
    # the strip's colours as they are.
    return svg(96, 56, '<rect x="0" y="0" width="96" height="56" rx="28" fill="white"/>'), 28


def frame():
    # Drawn over the strip: a white rim that keeps a pale strip apart from the white card, with
    # a soft shadow outside it and a hairline of ink inside.
    m = 10
    body = (f'<rect x="{m - 2}" y="{m}" width="{96 - 2 * m + 4}" height="{76 - 2 * m + 4}" rx="30" fill="none" '
            f'stroke="black" stroke-opacity="0.18" stroke-width="4" filter="url(#s)"/>'
            f'<rect x="{m}" y="{m}" width="{96 - 2 * m}" height="{76 - 2 * m}" rx="28" fill="none" '
            f'stroke="white" stroke-width="6"/>'
            f'<rect x="{m + 3}" y="{m + 3}" width="{96 - 2 * m - 6}" height="{76 - 2 * m - 6}" rx="25" fill="none" '
            f'stroke="{INK}" stroke-opacity="0.12" stroke-width="1.5"/>')
    return svg(96, 76, body, blur("s", 3)), m + 28


def knob():
    # A ring, open in the middle so the colour under it shows; its shadow and inner hairline let
    # it read on white and on black alike.
    body = ('<circle cx="48" cy="50" r="34" fill="none" stroke="black" stroke-opacity="0.28" '
            'stroke-width="10" filter="url(#s)"/>'
            '<circle cx="48" cy="48" r="34" fill="none" stroke="white" stroke-width="10"/>'
            f'<circle cx="48" cy="48" r="28.5" fill="none" stroke="{INK}" stroke-opacity="0.35" stroke-width="1.5"/>'
            f'<circle cx="48" cy="48" r="39.5" fill="none" stroke="{INK}" stroke-opacity="0.15" stroke-width="1"/>')
    return svg(96, 96, body, blur("s", 3)), None


def pop():
    # The value bar's mark at the pure colour: a small ink notch above and below the strip.
    body = (f'<path d="M1 0 L19 0 L10 10 Z" fill="{INK}" fill-opacity="0.6"/>'
            f'<path d="M1 76 L19 76 L10 66 Z" fill="{INK}" fill-opacity="0.6"/>')
    return svg(20, 76, body), None


def ring():
    return svg(112, 112, '<circle cx="56" cy="56" r="50" fill="none" stroke="white" stroke-width="8"/>'), None


def disc():
    body = (f'<circle cx="48" cy="48" r="44" fill="white"/>'
            f'<circle cx="48" cy="48" r="43.25" fill="none" stroke="{INK}" stroke-opacity="0.14" stroke-width="1.5"/>')
    return svg(96, 96, body), None


def plate():
    # An empty plate is a dashed well; a kept colour fills it through the swatch drawn inside.
    body = ('<circle cx="48" cy="50" r="42" fill="black" fill-opacity="0.10" filter="url(#s)"/>'
            '<circle cx="48" cy="48" r="42" fill="white"/>'
            f'<circle cx="48" cy="48" r="36" fill="none" stroke="{MUTED}" stroke-opacity="0.7" '
            'stroke-width="3" stroke-dasharray="7 6"/>')
    return svg(96, 96, body, blur("s", 2.5)), None


SPRITES = {
    "Strip": strip,
    "Frame": frame,
    "Knob": knob,
    "Pop": pop,
    "Ring": ring,
    "Disc": disc,
    "Plate": plate,
}


def main():
    pictures = []
    for name, draw in SPRITES.items():
        text, border = draw()
        png = os.path.join(OUT, name + ".png")
        pictures.append((text, png))
        write_slices(png, {"left": border, "bottom": 0, "right": border, "top": 0} if border else None)
    render_all(pictures)


if __name__ == "__main__":
    main()
