#!/usr/bin/env python3
"""Draws the wardrobe's own art: the first tag column's icons and the plot pictures.

    python3 tools/art/wardrobe_art.py

Tag icons are white lines on transparency (128 x 128, the scene tints them), in the look of
ui_icons.py. Plot pictures keep their colours. Needs rsvg-convert (Debian librsvg2-bin).
Output: assets/Resources/Velmora/UI/Tags/<name>.png and assets/Resources/Velmora/UI/Plot/<name>.png.
"""

import os

from render import render_all

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "Resources", "Velmora", "UI")
STROKE = 5.0

# The first tag column, drawn in a 64 x 64 box.
TAGS = {
    "body": """
        <circle cx="32" cy="14" r="7"/>
        <path d="M20 56 L23 30 c1 -5 5 -7 9 -7 c4 0 8 2 9 7 L44 56"/>
        <path d="M23 32 L14 44"/><path d="M41 32 L50 44"/>""",
    "eye": """
        <path d="M8 32 c7 -11 16 -16 24 -16 c8 0 17 5 24 16 c-7 11 -16 16 -24 16 c-8 0 -17 -5 -24 -16 Z"/>
        <circle cx="32" cy="32" r="7"/>""",
    "brow": """
        <path d="M8 30 c6 -8 14 -10 20 -8"/>
        <path d="M56 30 c-6 -8 -14 -10 -20 -8"/>
        <path d="M14 42 c3 -2 7 -2 10 0"/><path d="M40 42 c3 -2 7 -2 10 0"/>""",
    "mouth": """
        <path d="M12 30 c6 -4 12 -4 20 0 c8 -4 14 -4 20 0 c-4 10 -12 14 -20 14 c-8 0 -16 -4 -20 -14 Z"/>
        <path d="M14 31 c8 4 28 4 36 0"/>""",
    "hair": """
        <path d="M14 52 V30 c0 -12 8 -20 18 -20 c10 0 18 8 18 20 V52"/>
        <path d="M22 28 c4 -6 12 -8 20 -4"/>
        <path d="M22 50 V36"/><path d="M42 50 V36"/>""",
    "shirt": """
        <path d="M24 10 L10 18 L14 30 L20 27 V54 H44 V27 L50 30 L54 18 L40 10 c-2 5 -5 7 -8 7 c-3 0 -6 -2 -8 -7 Z"/>""",
    "pants": """
        <path d="M18 10 H46 L50 54 H37 L32 26 L27 54 H14 Z"/>
        <path d="M18 17 H46"/>""",
    "shoe": """
        <path d="M10 44 V24 H24 c2 8 8 10 16 12 c8 2 14 4 14 10 v2 H10 Z"/>
        <path d="M10 48 H54"/>""",
    "sock": """
        <path d="M22 8 H38 V34 L48 42 c4 3 3 11 -3 12 c-3 1 -6 0 -8 -2 L24 42 c-2 -2 -2 -4 -2 -6 Z"/>
        <path d="M22 16 H38"/>""",
    "coat": """
        <path d="M24 8 L12 14 L8 54 H27 V24 L32 30 L37 24 V54 H56 L52 14 L40 8 L32 20 Z"/>
        <path d="M32 30 V54"/>""",
    "accessory": """
        <path d="M32 10 L38 24 L53 25 L41 35 L45 50 L32 42 L19 50 L23 35 L11 25 L26 24 Z"/>""",
    "misc": """
        <rect x="10" y="10" width="44" height="44" rx="10"/>
        <path d="M25 26 c0 -5 3 -8 7 -8 c4 0 7 3 7 7 c0 6 -7 6 -7 12"/>
        <circle cx="32" cy="45" r="1.5" class="dot"/>""",
    # The second-level tags (the import pad's category keys show them too).
    "bangs": """
        <path d="M12 50 V32 c0 -13 9 -22 20 -22 c11 0 20 9 20 22 V50"/>
        <path d="M12 32 L19 40 L24 31 L30 41 L35 31 L41 41 L46 31 L52 38"/>""",
    "backhair": """
        <circle cx="32" cy="27" r="9"/>
        <path d="M15 26 c0 -10 7 -18 17 -18 c10 0 17 8 17 18 c0 12 2 22 6 30 c-8 2 -15 0 -23 -4 c-8 4 -15 6 -23 4 c4 -8 6 -18 6 -30"/>""",
    "sidehair": """
        <circle cx="32" cy="26" r="13"/>
        <path d="M19 24 c-5 10 -6 20 -2 32"/><path d="M45 24 c5 10 6 20 2 32"/>
        <path d="M20 20 c6 -8 18 -8 24 0"/>""",
    "sidelock": """
        <circle cx="32" cy="24" r="14"/>
        <path d="M20 30 c-2 8 -2 14 2 22"/><path d="M44 30 c2 8 2 14 -2 22"/>
        <path d="M27 30 v4"/><path d="M37 30 v4"/>""",
    "tiedhair": """
        <circle cx="26" cy="32" r="14"/>
        <circle cx="42" cy="20" r="3.5"/>
        <path d="M45 18 c9 2 12 10 11 20 c-1 8 -5 14 -10 18"/>""",
    "braid": """
        <path d="M32 8 c7 3 7 11 0 14 c-7 -3 -7 -11 0 -14 Z"/>
        <path d="M32 22 c7 3 7 11 0 14 c-7 -3 -7 -11 0 -14 Z"/>
        <path d="M32 36 c7 3 7 11 0 14 c-7 -3 -7 -11 0 -14 Z"/>
        <path d="M32 50 l-5 8"/><path d="M32 50 l5 8"/>""",
    "backbraid": """
        <circle cx="24" cy="22" r="12"/>
        <path d="M34 28 c6 2 8 7 6 11 c-5 -1 -8 -6 -6 -11 Z"/>
        <path d="M40 39 c6 2 8 7 6 11 c-5 -1 -8 -6 -6 -11 Z"/>
        <path d="M46 50 l4 6"/>""",
    "ahoge": """
        <path d="M10 54 c0 -16 10 -26 22 -26 c12 0 22 10 22 26"/>
        <path d="M32 28 c-3 -9 1 -17 12 -20 c-5 4 -7 9 -5 14"/>""",
    "hairclip": """
        <path d="M32 32 L12 20 V44 Z"/><path d="M32 32 L52 20 V44 Z"/>
        <circle cx="32" cy="32" r="4.5"/>""",
    "hat": """
        <path d="M18 42 V28 c0 -9 6 -14 14 -14 c8 0 14 5 14 14 V42"/>
        <path d="M8 44 c10 5 38 5 48 0"/>
        <path d="M18 34 H46"/>""",
    "ears": """
        <circle cx="32" cy="38" r="16"/>
        <path d="M19 29 L16 9 L30 22"/><path d="M45 29 L48 9 L34 22"/>""",
    "earring": """
        <path d="M32 8 c4 0 6 2.5 6 5.5 c0 3 -2.5 5 -6 5 v6"/>
        <path d="M32 25 c7 9 10 15 10 20 a10 10 0 0 1 -20 0 c0 -5 3 -11 10 -20 Z"/>""",
    "necklace": """
        <path d="M12 10 c0 18 8 28 20 28 c12 0 20 -10 20 -28"/>
        <path d="M32 39 l7 8 l-7 9 l-7 -9 Z"/>""",
    "belt": """
        <path d="M6 24 H22"/><path d="M42 24 H58"/><path d="M6 40 H22"/><path d="M42 40 H58"/>
        <rect x="22" y="18" width="20" height="28" rx="4"/>
        <path d="M30 32 H42"/>""",
    "wings": """
        <path d="M29 32 c-4 -12 -12 -20 -22 -22 c-1 12 5 22 22 26"/>
        <path d="M35 32 c4 -12 12 -20 22 -22 c1 12 -5 22 -22 26"/>
        <path d="M29 40 c-8 1 -14 6 -15 14 c8 0 13 -4 15 -10"/>
        <path d="M35 40 c8 1 14 6 15 14 c-8 0 -13 -4 -15 -10"/>""",
    "tail": """
        <path d="M8 54 c16 2 28 -4 33 -15 c4 -9 1 -19 -7 -21 c-6 -1 -9 4 -6 8"/>
        <path d="M41 39 c5 2 9 1 12 -2"/>""",
    "held": """
        <path d="M12 54 L36 30"/>
        <path d="M44 8 L47 16 L56 17 L49 23 L51 32 L44 27 L37 32 L39 23 L32 17 L41 16 Z"/>""",
}

LINE = "#ffffff"


def icon_svg(body):
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 64 64">
  <style>* {{ fill: none; stroke: {LINE}; stroke-width: {STROKE}; stroke-linecap: round;
    stroke-linejoin: round; }} .dot {{ fill: {LINE}; stroke-width: 4; }}</style>
  {body}
</svg>
"""


# Plot pictures in a 128 x 128 box: the frame (a soft white tile), the empty plot's mark (a
# crossed-out hanger), the worn mark (a green ring with a check in the corner) and the red
# delete badge.
PLOT = {
    "Frame": """
        <defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
          <stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="#faf6f2"/></linearGradient></defs>
        <rect x="3" y="4" width="122" height="122" rx="22" fill="#000000" fill-opacity="0.06"/>
        <rect x="3" y="2" width="122" height="122" rx="22" fill="url(#g)" stroke="#e8dfd6" stroke-width="3"/>""",
    "Empty": """
        <g fill="none" stroke="#b9aea5" stroke-width="7" stroke-linecap="round" stroke-linejoin="round">
          <path d="M64 30 a10 10 0 1 1 10 10 c-6 0 -10 3 -10 8 v5"/>
          <path d="M64 53 L24 80 c-3 2 -2 7 2.5 7 h75 c4.5 0 5.5 -5 2.5 -7 Z"/>
          <path d="M22 22 L106 106" stroke="#e07a7a"/>
        </g>""",
    "Worn": """
        <rect x="5" y="4" width="118" height="118" rx="20" fill="none" stroke="#7cc3a4" stroke-width="7"/>
        <circle cx="102" cy="26" r="17" fill="#7cc3a4"/>
        <path d="M93 26 l6 6 l11 -12" fill="none" stroke="#ffffff" stroke-width="5.5"
              stroke-linecap="round" stroke-linejoin="round"/>""",
    "Delete": """
        <circle cx="64" cy="66" r="56" fill="#000000" fill-opacity="0.12"/>
        <circle cx="64" cy="62" r="56" fill="#d9534f"/>
        <path d="M42 40 L86 84 M86 40 L42 84" fill="none" stroke="#ffffff" stroke-width="13"
              stroke-linecap="round"/>""",
}


def plot_svg(body):
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">
  {body}
</svg>
"""


def main():
    tags = os.path.join(OUT, "Tags")
    plot = os.path.join(OUT, "Plot")
    render_all([(icon_svg(body), os.path.join(tags, name + ".png"), 128) for name, body in TAGS.items()] +
               [(plot_svg(body), os.path.join(plot, name + ".png"), 128) for name, body in PLOT.items()])


if __name__ == "__main__":
    main()
