#!/usr/bin/env python3
"""Draws the line icons of the top bar, the action strip and the pad as white 128 x 128 PNGs.

    python3 tools/art/ui_icons.py

White lines on transparency, so the scene tints each icon with its image colour. Needs
rsvg-convert (Debian librsvg2-bin). Output: assets/Resources/Velmora/UI/Icons/<name>.png, and the built-in suitcase record's picture
assets/Resources/Velmora/UI/BuiltinMaleta.png (360 x 360, in colour).
"""

import os

from render import render_all

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "Resources", "Velmora", "UI", "Icons")
SIZE = 128
STROKE = 5.5  # in the 64-unit drawing box

# Each icon is drawn in a 64 x 64 box with round caps and joins.
ICONS = {
    "hanger": """
        <path d="M32 14 a6 6 0 1 1 6 6 c-4 0 -6 2 -6 5 v3"/>
        <path d="M32 28 L8 44 c-2 1.5 -1 4 1.5 4 h45 c2.5 0 3.5 -2.5 1.5 -4 Z"/>""",
    "suitcase": """
        <rect x="9" y="20" width="46" height="32" rx="6"/>
        <path d="M24 20 v-5 a3 3 0 0 1 3 -3 h10 a3 3 0 0 1 3 3 v5"/>
        <path d="M9 33 h46"/>
        <path d="M29 33 v5 h6 v-5"/>""",
    # Bring in a picture of your own: a picture with a plus, not an arrow into a tray (that
    # reads as saving).
    "import": """
        <path d="M40 12 H16 a6 6 0 0 0 -6 6 v28 a6 6 0 0 0 6 6 h28 a6 6 0 0 0 6 -6 v-14"/>
        <path d="M11 45 l12 -12 l8 8 l5 -5 l13 13"/>
        <circle cx="22" cy="23" r="3"/>
        <path d="M50 6 v16"/><path d="M42 14 h16"/>""",
    "dice": """
        <rect x="11" y="11" width="42" height="42" rx="9"/>
        <circle cx="22" cy="22" r="1.6" class="dot"/>
        <circle cx="42" cy="22" r="1.6" class="dot"/>
        <circle cx="32" cy="32" r="1.6" class="dot"/>
        <circle cx="22" cy="42" r="1.6" class="dot"/>
        <circle cx="42" cy="42" r="1.6" class="dot"/>""",
    "eraser": """
        <path d="M36 12 L54 30 L30 54 H20 L10 44 Z"/>
        <path d="M23 25 L41 43"/>
        <path d="M30 54 H54"/>""",
    "save": """
        <path d="M12 16 a4 4 0 0 1 4 -4 h26 l10 10 v26 a4 4 0 0 1 -4 4 h-32 a4 4 0 0 1 -4 -4 Z"/>
        <path d="M22 12 v11 h18 v-11"/>
        <rect x="20" y="34" width="24" height="18" rx="2"/>""",
    "export": """
        <path d="M32 38 v-28"/>
        <path d="M21 21 l11 -11 l11 11"/>
        <path d="M12 40 v10 a4 4 0 0 0 4 4 h32 a4 4 0 0 0 4 -4 v-10"/>""",
    "cross": """
        <path d="M16 16 L48 48"/>
        <path d="M48 16 L16 48"/>""",
    "back": """
        <path d="M52 32 H14"/>
        <path d="M28 18 L14 32 L28 46"/>""",
    "sliders": """
        <path d="M12 18 H52"/>
        <path d="M12 32 H52"/>
        <path d="M12 46 H52"/>
        <circle cx="24" cy="18" r="5" class="knob"/>
        <circle cx="42" cy="32" r="5" class="knob"/>
        <circle cx="28" cy="46" r="5" class="knob"/>""",
    "shield": """
        <path d="M32 8 L52 16 v14 c0 13 -9 22 -20 26 c-11 -4 -20 -13 -20 -26 v-14 Z"/>
        <path d="M23 32 l7 7 l12 -13"/>""",
}


# The built-in suitcase record's picture: the starting wardrobe, a suitcase with a dress on a hanger.
BUILTIN_MALETA = """<svg xmlns="http://www.w3.org/2000/svg" width="360" height="360" viewBox="0 0 180 180">
  <g stroke="#3B3430" stroke-width="4" stroke-linecap="round" stroke-linejoin="round">
    <path d="M70 104 v-10 a6 6 0 0 1 6 -6 h28 a6 6 0 0 1 6 6 v10" fill="none"/>
    <rect x="26" y="104" width="128" height="58" rx="12" fill="#E07A7A"/>
    <path d="M26 128 h128" fill="none"/>
    <rect x="80" y="121" width="20" height="14" rx="3" fill="#F3EEE8"/>
    <path d="M90 20 a7 7 0 1 1 7 7 c-4 0 -7 2 -7 6 v3" fill="none"/>
    <path d="M90 36 L58 52 c-3 1.5 -2 5 1.5 5 h61 c3.5 0 4.5 -3.5 1.5 -5 Z" fill="#FFFFFF"/>
    <path d="M74 57 c2 8 0 14 -8 24 c-3 4 -4 9 -4 15 h56 c0 -6 -1 -11 -4 -15 c-8 -10 -10 -16 -8 -24 Z" fill="#7CC3A4"/>
    <path d="M78 70 h24" fill="none"/>
  </g>
  <g fill="#F2C14E">
    <path d="M40 40 l4 10 l10 4 l-10 4 l-4 10 l-4 -10 l-10 -4 l10 -4 Z"/>
    <path d="M140 58 l3 7 l7 3 l-7 3 l-3 7 l-3 -7 l-7 -3 l7 -3 Z"/>
  </g>
</svg>
"""


def svg(body):
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 64 64">
  <style>* {{ fill: none; stroke: #ffffff; stroke-width: {STROKE}; stroke-linecap: round;
    stroke-linejoin: round; }} .dot {{ fill: #ffffff; stroke-width: 4; }}
    .knob {{ fill: #ffffff; }}</style>
  {body}
</svg>
"""


def main():
    pictures = [(svg(body), os.path.join(OUT, name + ".png"), SIZE) for name, body in ICONS.items()]
    pictures.append((BUILTIN_MALETA, os.path.join(OUT, "..", "BuiltinMaleta.png")))
    render_all(pictures)


if __name__ == "__main__":
    main()
