#!/usr/bin/env python3
"""Draws the built-in pack "Velmora/Builtin3071": items that arrive as imported items do, each
picture cut to the bounds of what it shows, with its frame in the pack's manifest.

    python3 tools/art/make_builtin.py

Needs rsvg-convert (Debian librsvg2-bin). Writes assets/Resources/Velmora/Builtin3071/.
"""

import json
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from body import TORSO, ARM_R, both  # noqa: E402
from geom import C, smooth, sym, ell, circle, offset, clip_y, stroke_poly, star, heart, arc_band  # noqa: E402
from items import item, curve, both_lines, pair  # noqa: E402
from layer_svg import SIZE, fill_svg, outline_svg  # noqa: E402
from make_art import SMALL_FILL, SMALL_LAYERS  # noqa: E402
from render import render_all  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "Resources", "Velmora", "Builtin3071")
PAD = 14


def sailor_top():
    body = offset(clip_y(TORSO, 0, 552), 5)
    sleeves = both(offset(clip_y(ARM_R, 0, 400), 7))
    collar = sym([(C, 396), (470, 360), (500, 326), (520, 348), (512, 372)])
    tie = [smooth([(C, 398), (C + 22, 388), (C + 26, 410), (C, 404)]), smooth([(C, 398), (C - 22, 388), (C - 26, 410), (C, 404)]),
           smooth([(C - 6, 402), (C + 6, 402), (C + 12, 446), (C, 452), (C - 12, 446)])]
    # The collar and the tie lie inside the shirt's outline: their edges are drawn as lines.
    lines = both_lines([(C, 396), (470, 360), (500, 326)], 2.6) + both_lines([(500, 326), (520, 348), (512, 372), (C, 396)], 2.6)
    lines += both_lines([(C, 398), (C + 22, 388), (C + 26, 410), (C, 404)], 2.2)
    lines += both_lines([(C, 404), (C + 12, 446), (C, 452)], 2.2)
    lines += [curve([(392, 540), (C, 548), (496, 540)], 2.2)]
    return item([body] + sleeves + [collar] + tie, cuts=[ell(C, 318, 30, 18)], lines=lines)


def sweater():
    body = offset(clip_y(TORSO, 0, 566), 7)
    sleeves = both(offset(clip_y(ARM_R, 0, 552), 7))
    pocket = smooth([(404, 488), (484, 488), (494, 540), (394, 540)])
    lines = [curve([(404, 488), (484, 488)], 2.4), curve([(394, 540), (C, 544), (494, 540)], 2.2)]
    lines += both_lines([(546, 530), (574, 526)], 2.4) + [curve([(392, 556), (C, 562), (496, 556)], 2.4)]
    lines += both_lines([(510, 360), (524, 400), (530, 440)], 2.2)
    return item([body] + sleeves + [pocket], cuts=[ell(C, 314, 30, 16)], lines=lines)


def cap():
    dome = smooth([(368, 118), (380, 66), (C, 40), (508, 66), (520, 118)])
    visor = ell(C + 50, 120, 96, 18, rot=0.06)
    button = circle(C, 42, 7)
    lines = [curve([(C, 44), (C + 4, 116)], 2.2), curve([(404, 58), (416, 116)], 2), curve([(484, 58), (472, 116)], 2)]
    return item([dome, visor, button], lines=lines)


def crown():
    base = [(390, 104), (498, 104), (498, 80), (476, 92), (462, 56), (444, 84), (426, 56), (412, 92), (390, 80)]
    gems = [circle(C, 94, 6), circle(414, 96, 4.5), circle(474, 96, 4.5)]
    return item([base], inks=gems, lines=[curve([(392, 96), (C, 98), (496, 96)], 1.8)])


def heart_necklace():
    chain_pts = smooth([(424, 314), (432, 344), (C, 360), (456, 344), (464, 314)], False)
    pendant = heart(C, 376, 16)
    return item([stroke_poly(chain_pts, 3.4), pendant], lines=[curve([(C - 6, 372), (C - 2, 366)], 1.6)])


def heart_earrings():
    x, y = 533, 230
    hook = stroke_poly([(x, y), (x, y + 12)], 3)
    drop = heart(x, y + 24, 9)
    return pair(item(both(hook) + both(drop)))


def lollipop():
    hx, hy = 564, 570
    stick = stroke_poly([(hx - 2, hy + 24), (hx + 22, hy - 120)], 6)
    sweet = circle(hx + 26, hy - 150, 36)
    spiral = [(hx + 26 + r * math.cos(a), hy - 150 + r * math.sin(a))
              for a, r in ((t * 0.35, 4 + t * 1.25) for t in range(26))]
    return item([stick, sweet], lines=[(spiral, 2.6)])


def small_wings():
    feathers = [ell(560 + 26 * i, 344 - 30 * i, 40 - 4 * i, 20 - 2 * i, rot=-0.7) for i in range(4)]
    lower = [ell(566 + 20 * i, 404 - 6 * i, 34 - 6 * i, 16 - 2 * i, rot=-0.2) for i in range(3)]
    shapes = [p for q in feathers + lower for p in both(q)]
    return item(shapes, lines=both_lines([(540, 370), (600, 310), (640, 262)], 2))


def star_belt():
    belt = offset(clip_y(TORSO, 472, 486), 5)
    buckle = star(C, 480, 20)
    links = [circle(x, 479, 3) for x in (392, 404, 416, 472, 484, 496)]
    return item([belt, buckle], inks=links)


# id, layer, drawing, preset colour (r, g, b), takes tints
ITEMS = [
    ("YF_bi1", "YF", sailor_top, (0.96, 0.97, 1.0), True),
    ("YF_bi2", "YF", sweater, (0.98, 0.78, 0.62), True),
    ("TSQ_bi1", "TSQ", cap, (0.52, 0.62, 0.92), True),
    ("TSQ_bi2", "TSQ", crown, (1.0, 0.86, 0.42), True),
    ("DS_bi1", "DS", heart_necklace, (0.98, 0.56, 0.66), True),
    ("ED_bi1", "ED", heart_earrings, (0.98, 0.56, 0.66), True),
    ("CJ_bi1", "CJ", lollipop, (0.96, 0.62, 0.86), True),
    ("BS_bi1", "BS", small_wings, (1.0, 1.0, 1.0), True),
    ("YS_bi1", "YS", star_belt, (0.42, 0.4, 0.56), True),
]


def bounds(d):
    pts = [p for s in d["shapes"] for p in s]
    for ln in d["lines"]:
        pts += ln[0] if isinstance(ln, tuple) else ln
    pts += [p for s in d["inks"] for p in s]
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    x0, y0 = max(0, math.floor(min(xs)) - PAD), max(0, math.floor(min(ys)) - PAD)
    x1, y1 = min(SIZE, math.ceil(max(xs)) + PAD), min(SIZE, math.ceil(max(ys)) + PAD)
    return x0, y0, x1 - x0, y1 - y0


def crop(svg, box):
    x, y, w, h = box
    head = f'width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}"'
    assert head in svg
    return svg.replace(head, f'width="{w}" height="{h}" viewBox="{x} {y} {w} {h}"', 1)


def sprite(name, box):
    x, y, w, h = box
    # The frame: the picture's centre from the canvas centre, y up, in canvas units.
    return {"file": name, "framed": 1, "ax": x + w / 2 - SIZE / 2, "ay": SIZE / 2 - (y + h / 2), "w": w, "h": h}


def main():
    os.makedirs(OUT, exist_ok=True)
    records = []
    pictures = []
    for item_id, layer, draw, rgb, tintable in ITEMS:
        d = draw()
        box = bounds(d)
        fill = f"builtin-{item_id}_S1"
        outline = f"builtin-{item_id}_B1"
        style = SMALL_FILL if layer in SMALL_LAYERS else {}
        extra = []
        if d.get("extra_fill"):
            # A pair: each side's fill is its own picture, cut to that side.
            fill_box = bounds({"shapes": d["fill_only"], "lines": [], "inks": []})
            pictures.append((crop(fill_svg(d["fill_only"], d["fill_cuts"], **style), fill_box),
                             os.path.join(OUT, fill + ".png")))
            side = f"builtin-{item_id}_S2"
            side_box = bounds({"shapes": d["extra_fill"], "lines": [], "inks": []})
            pictures.append((crop(fill_svg(d["extra_fill"], d["extra_cuts"], **style), side_box),
                             os.path.join(OUT, side + ".png")))
            extra = [sprite(side, side_box)]
        else:
            fill_box = box
            pictures.append((crop(fill_svg(d["shapes"], d["cuts"], **style), box), os.path.join(OUT, fill + ".png")))
        pictures.append((crop(outline_svg(d["shapes"], d["cuts"], d["lines"], d["inks"]), box),
                         os.path.join(OUT, outline + ".png")))
        empty = {"file": "", "framed": 0, "ax": 0, "ay": 0, "w": 0, "h": 0}
        records.append({
            "layerName": layer, "itemId": item_id, "tintCompanionLayer": "", "tintable": tintable,
            "cr": rgb[0], "cg": rgb[1], "cb": rgb[2], "ca": 1.0,
            "sprite": sprite(fill, fill_box), "outlineSprite": sprite(outline, box), "companionSprite": empty,
            "extraFillSprites": extra, "extraOutlineSprites": [],
        })
    render_all(pictures)
    manifest = {"version": 1, "hasOutfit": False, "outfit": {"characterId": "", "slots": [], "layerColors": []},
                "items": records}
    with open(os.path.join(OUT, "manifest.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, ensure_ascii=False, indent=1)
        f.write("\n")
    print(f"{len(records)} built-in items in {OUT}")


if __name__ == "__main__":
    main()
