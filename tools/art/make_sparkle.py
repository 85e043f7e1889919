#!/usr/bin/env python3
"""Draws the sparkle flip-book: a line-drawn glint that grows, flares and fades.

    python3 tools/art/make_sparkle.py

Writes the frames as 128 x 128 PNGs under assets/Resources/Velmora/StarSparkleFrames/ and the clip
record assets/Resources/Velmora/StarSparkle.json. Needs rsvg-convert (Debian librsvg2-bin).

The game tints each star white or black. So the glint is lines only, in the doll's ink manner: a
cross of slender tapered rays and four short diagonal strokes, light with a thin warm rim. Drawn
white it is light with an edge that reads on the pale ground; drawn black the rim and the core
become one thin ink line. Nothing is filled wide and nothing is blurred, so neither tint makes a
blot.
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

# One row per frame: ray length (of the longest), turn in degrees, flare (the diagonal strokes), opacity.
FRAMES = [
    (0.18, -8, 0.0, 0.9),
    (0.40, -5, 0.0, 1.0),
    (0.64, -2, 0.25, 1.0),
    (0.86, 0, 0.65, 1.0),
    (1.00, 2, 1.0, 1.0),
    (0.94, 4, 0.85, 1.0),
    (0.80, 6, 0.5, 0.92),
    (0.64, 8, 0.2, 0.78),
    (0.46, 10, 0.0, 0.56),
    (0.28, 12, 0.0, 0.3),
]
R_MAX = 58.0
CORE = "#ffffff"
RIM = "#c99a4a"  # warm, a shade of the ground's gold; black under the black tint
RIM_WIDTH = 2.2  # each side of a line, in frame pixels (128 a side)


def ray_path(length, half_width, angle):
    """A slender ray through the centre along `angle`, pointed at both ends and widest at the
    middle; its sides curve in, so it thins fast towards the tips."""
    u = (math.cos(math.radians(angle)), math.sin(math.radians(angle)))
    v = (-u[1], u[0])

    def at(a, b):
        return f"{C + a * u[0] + b * v[0]:.2f},{C + a * u[1] + b * v[1]:.2f}"

    k, w = 0.12 * length, 1.3 * half_width
    return (f"M{at(length, 0)} C{at(k, w)} {at(-k, w)} {at(-length, 0)} "
            f"C{at(-k, -w)} {at(k, -w)} {at(length, 0)} Z")


def frame_svg(scale, turn, flare, opacity):
    length = R_MAX * scale
    # The rays stay slim at every size; a small star's are a little fuller so its core shows.
    half = 1.7 + 1.0 * scale
    rays = [ray_path(length, half, turn - 90), ray_path(length * 0.72, half * 0.9, turn)]
    rim = f'fill="{RIM}" stroke="{RIM}" stroke-width="{2 * RIM_WIDTH}" stroke-linejoin="round"'
    parts = [f'<path d="{d}" {rim}/>' for d in rays]
    core = [f'<path d="{d}" fill="{CORE}"/>' for d in rays]
    if flare > 0:
        # Four short strokes on the diagonals, off the centre, as a pen flicks a glint.
        r0, r1 = 0.36 * length, (0.36 + 0.2 * flare) * length
        ticks = ""
        for i in range(4):
            a = math.radians(turn + 45 + 90 * i)
            x0, y0 = C + r0 * math.cos(a), C + r0 * math.sin(a)
            x1, y1 = C + r1 * math.cos(a), C + r1 * math.sin(a)
            ticks += f"M{x0:.2f},{y0:.2f} L{x1:.2f},{y1:.2f} "
        width = 2.0 + 0.6 * flare
        parts.append(f'<path d="{ticks}" stroke="{RIM}" stroke-width="{width + 2 * RIM_WIDTH:.2f}" '
                     f'stroke-linecap="round" fill="none" opacity="{min(1.0, 0.4 + flare):.2f}"/>')
        core.append(f'<path d="{ticks}" stroke="{CORE}" stroke-width="{width:.2f}" stroke-linecap="round" '
                    f'fill="none" opacity="{min(1.0, 0.4 + flare):.2f}"/>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
            f'viewBox="0 0 {SIZE} {SIZE}"><g opacity="{opacity:.2f}">{"".join(parts + core)}</g></svg>')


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
