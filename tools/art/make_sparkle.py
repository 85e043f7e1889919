#!/usr/bin/env python3
"""Draws the sparkle flip-book: a four-pointed star that grows, glints and fades.

    python3 tools/art/make_sparkle.py

Writes the frames as 128 x 128 PNGs under assets/Resources/Velmora/StarSparkleFrames/ and the clip
record assets/Resources/Velmora/StarSparkle.json. Needs rsvg-convert (Debian librsvg2-bin).

The star is drawn light (white core, pale gold edge, a thin warm rim) so that it reads on the
light ground when shown untinted, and as a clean silhouette when the game tints it black.
"""

import json
import math
import os

from render import render_all

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
RES = os.path.join(ROOT, "assets", "Resources")
FRAMES_RES = "Velmora/StarSparkleFrames"
CLIP_RES = "Velmora/StarSparkle"
SIZE = 128
C = SIZE / 2
FPS = 14

# One row per frame: star scale (of the largest radius), turn in degrees, glint strength, opacity.
FRAMES = [
    (0.16, -8, 0.0, 0.9),
    (0.38, -5, 0.0, 1.0),
    (0.62, -2, 0.2, 1.0),
    (0.84, 0, 0.6, 1.0),
    (1.00, 2, 1.0, 1.0),
    (0.94, 4, 0.8, 1.0),
    (0.80, 6, 0.4, 0.92),
    (0.64, 8, 0.1, 0.78),
    (0.46, 10, 0.0, 0.56),
    (0.28, 12, 0.0, 0.3),
]
R_MAX = 58.0


def star_path(r, waist, turn):
    """A four-pointed star of tip radius r; its sides bow in towards the centre (waist of r)."""
    pts = []
    for i in range(4):
        a = math.radians(turn + 90 * i - 90)
        b = math.radians(turn + 90 * i - 45)
        tip = (C + r * math.cos(a), C + r * math.sin(a))
        ctl = (C + waist * r * math.cos(b), C + waist * r * math.sin(b))
        pts.append((tip, ctl))
    d = f"M{pts[0][0][0]:.2f},{pts[0][0][1]:.2f}"
    for i in range(4):
        ctl = pts[i][1]
        nxt = pts[(i + 1) % 4][0]
        d += f" Q{ctl[0]:.2f},{ctl[1]:.2f} {nxt[0]:.2f},{nxt[1]:.2f}"
    return d + " Z"


def frame_svg(scale, turn, glint, opacity):
    r = R_MAX * scale
    body = star_path(r, 0.07, turn)
    defs = (
        '<defs><radialGradient id="g" cx="50%" cy="50%" r="50%">'
        '<stop offset="0" stop-color="#ffffff"/><stop offset="0.45" stop-color="#fffaf0"/>'
        '<stop offset="1" stop-color="#f0c160"/></radialGradient>'
        '<filter id="soft" x="-50%" y="-50%" width="200%" height="200%">'
        '<feGaussianBlur stdDeviation="2.2"/></filter></defs>'
    )
    parts = [f'<path d="{body}" fill="#e8b85c" opacity="0.55" filter="url(#soft)"/>',
             f'<path d="{body}" fill="url(#g)" stroke="#d9a441" stroke-width="1.6" stroke-linejoin="round"/>']
    if glint > 0:
        # The glint: a small diagonal star and a bright core that flare at the peak.
        small = star_path(r * 0.55 * glint + 2, 0.06, turn + 45)
        parts.append(f'<path d="{small}" fill="#fff6dc" stroke="#e3b04e" stroke-width="1" '
                     f'opacity="{0.95 * glint:.2f}"/>')
        parts.append(f'<circle cx="{C}" cy="{C}" r="{3 + 5 * glint:.2f}" fill="#ffffff" '
                     f'opacity="{glint:.2f}" filter="url(#soft)"/>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
            f'viewBox="0 0 {SIZE} {SIZE}">{defs}<g opacity="{opacity:.2f}">{"".join(parts)}</g></svg>')


def main():
    out_dir = os.path.join(RES, FRAMES_RES)
    os.makedirs(out_dir, exist_ok=True)
    for old in os.listdir(out_dir):
        if old.endswith(".png"):
            os.remove(os.path.join(out_dir, old))
    names = [f"StarSparkle_{i:02d}" for i in range(len(FRAMES))]
    render_all((frame_svg(*row), os.path.join(out_dir, name + ".png"), SIZE) for name, row in zip(names, FRAMES))
    names = [f"{FRAMES_RES}/{name}" for name in names]
    clip = {"frames": names, "framesPerSecond": FPS, "loop": False}
    with open(os.path.join(RES, CLIP_RES + ".json"), "w") as f:
        json.dump(clip, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
