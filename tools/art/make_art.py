#!/usr/bin/env python3
"""Draws the doll's layer pictures and the Orvane tag icons, and writes both templates' catalogs.

    python3 tools/art/make_art.py            # everything
    python3 tools/art/make_art.py --preview  # also stack a few dressed dolls into /tmp/velmora-art

Needs rsvg-convert (Debian librsvg2-bin); ImageMagick's convert only for --preview. The SVG sources
are written to a temporary folder; the PNGs and JSON go under assets/Resources/Velmora/. Layer
pictures are cut to their content, each with a .sprite.json naming its place on the 888 canvas.
"""

import concurrent.futures
import json
import os
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import items as it  # noqa: E402
import icons  # noqa: E402
from geom import move  # noqa: E402
from layer_svg import fill_svg, outline_svg  # noqa: E402
from render import render_all  # noqa: E402
from trim import trim_to_content  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
RES = os.path.join(ROOT, "assets", "Resources")
ITEMS_RES = "Velmora/Items"
PATCH_RES = ITEMS_RES + "/LH/lhS2"

# Layer code -> (function, number of variants). Drawing order of the layers on the doll is listed in
# assets/Resources/Velmora/README.md.
LAYERS = {
    "RM": (lambda n: it.rm(n == 2), 2),
    "YJ": (it.eyes, 3),
    "MS": (it.brows, 3),
    "Z": (it.mouth, 3),
    "WS": (it.tattoo, 3),
    "HF": (it.back_hair, 3),
    "LH": (it.bangs, 3),
    "CF": (it.side_hair, 3),
    "BF": (it.sidelocks, 3),
    "SF": (it.tied_hair, 3),
    "BZ": (it.braids, 3),
    "HFBZ": (it.back_braids, 3),
    "DM": (it.ahoge, 3),
    "GG": (it.hairband, 3),
    "HFBZZS": (it.braid_ornament, 3),
    "YF": (it.top, 3),
    "KZ": (it.trousers, 3),
    "XZ": (it.shoes, 3),
    "WZ": (it.socks, 3),
    "WT": (it.coat, 3),
    "TSQ": (it.head_front, 4),
    "TSH": (it.head_back, 3),
    "ED": (it.earrings, 3),
    "DS": (it.necklace, 3),
    "YS": (it.waist, 3),
    "SE": (it.animal_ears, 3),
    "J": (it.horns, 3),
    "WB": (it.tail, 3),
    "BS": (it.back_piece, 3),
    "CJ": (it.held, 3),
}

SKIN = [(1.0, 0.9, 0.84), (0.98, 0.86, 0.9)]
HAIR = {"BodyPanel": [(0.56, 0.38, 0.3), (0.3, 0.24, 0.24), (0.96, 0.82, 0.56)],
        "Orvane": [(0.82, 0.8, 0.95), (0.46, 0.72, 0.78), (0.94, 0.62, 0.66)]}
HAIR_LAYERS = ("HF", "LH", "CF", "BF", "SF", "BZ", "HFBZ", "DM")
PALETTE = {
    "BodyPanel": [(0.98, 0.72, 0.74), (0.62, 0.78, 0.96), (0.98, 0.9, 0.6), (0.72, 0.9, 0.78)],
    "Orvane": [(0.72, 0.62, 0.9), (0.42, 0.46, 0.62), (0.86, 0.72, 0.48), (0.6, 0.84, 0.86)],
}
EYES = {"BodyPanel": [(0.5, 0.36, 0.26), (0.36, 0.56, 0.86), (0.42, 0.66, 0.44)],
        "Orvane": [(0.66, 0.4, 0.86), (0.9, 0.56, 0.3), (0.36, 0.76, 0.8)]}
WHITE_LAYERS = ("ED", "DS", "GG", "HFBZZS")
# Earrings and hair ornaments are small and worn white: a tighter, deeper shading keeps their
# shape readable in a wardrobe plot, where the fill shows untinted on a white tile.
SMALL_LAYERS = ("ED", "GG", "HFBZZS")
SMALL_FILL = {"blur": 3.0, "lift": (-3, -4), "base": "#b6b6bc"}

TEMPLATES = {
    "BodyPanel": {"suffix": "", "bodies": [1, 2],
                  "defaults": ["RM_1", "YJ_1", "MS_1", "Z_1", "HF_1", "LH_1", "YF_1", "KZ_1", "WZ_1", "XZ_1"]},
    "Orvane": {"suffix": "o", "bodies": [2, 1],
               "defaults": ["RM_o1", "YJ_o2", "MS_o2", "Z_o1", "HF_o1", "LH_o2", "J_o1", "YF_o2", "KZ_o3", "WZ_o3",
                            "XZ_o2"]},
}

BODYPANEL_TAGS = [
    ("人模", "", ["RM", "WS"]),
    ("眼睛", "", ["YJ"]),
    ("眉毛", "", ["MS"]),
    ("嘴", "", ["Z"]),
    ("头发", "", []),
    ("刘海", "头发", ["LH"]),
    ("后发", "头发", ["HF"]),
    ("侧发", "头发", ["CF"]),
    ("鬓发", "头发", ["BF"]),
    ("束发", "头发", ["SF"]),
    ("辫子", "头发", ["BZ"]),
    ("后发辫", "头发", ["HFBZ"]),
    ("呆毛", "头发", ["DM"]),
    ("发饰", "头发", ["GG", "HFBZZS"]),
    ("衣服", "", ["YF"]),
    ("裤子", "", ["KZ"]),
    ("鞋子", "", ["XZ"]),
    ("袜子", "", ["WZ"]),
    ("外套", "", ["WT"]),
    ("其它饰品", "", []),
    ("头饰", "其它饰品", ["TSQ", "TSH"]),
    ("兽耳", "其它饰品", ["SE", "J"]),
    ("耳饰", "其它饰品", ["ED"]),
    ("项链", "其它饰品", ["DS"]),
    ("腰饰", "其它饰品", ["YS"]),
    ("背饰", "其它饰品", ["BS"]),
    ("尾巴", "其它饰品", ["WB"]),
    ("手持", "其它饰品", ["CJ"]),
    ("未分类", "", ["QJ"]),
]

# Only "Hair" opens a sub column: the wardrobe has one shared sub column for every parent but
# "其它饰品", so Orvane's hair tags carry the same names as BodyPanel's and share its buttons; the
# other first-level tags are leaves. "人模" and "兽耳" have no button here but answer the lookups of
# "纹身" and "角".
ORVANE_TAGS = [
    ("Hair", "", []),
    ("刘海", "Hair", ["LH"]),
    ("后发", "Hair", ["HF"]),
    ("侧发", "Hair", ["CF"]),
    ("鬓发", "Hair", ["BF"]),
    ("束发", "Hair", ["SF"]),
    ("辫子", "Hair", ["BZ"]),
    ("后发辫", "Hair", ["HFBZ"]),
    ("呆毛", "Hair", ["DM"]),
    ("发饰", "Hair", ["GG", "HFBZZS"]),
    ("Top", "", ["YF", "WT"]),
    ("Pant", "", ["KZ", "WZ"]),
    ("Dec", "", ["YJ", "MS", "Z", "ED", "DS", "YS"]),
    ("Back", "", ["BS", "WB"]),
    ("Hat", "", ["TSQ", "TSH", "SE", "J"]),
    ("Hand", "", ["CJ"]),
    ("Shoes", "", ["XZ"]),
    ("人模", "", ["RM", "WS"]),
    ("兽耳", "", ["SE", "J"]),
    ("未分类", "", ["QJ"]),
]

# The three defaults first (they are what an empty list is filled with), then our own prefixes.
ALIASES = [("Pant", "Pants"), ("HatBack", "BackHat"), ("BackHair", "HairBack"),
           ("Pants", "KZ"), ("BackHat", "TSH"), ("HairBack", "HF"), ("Body", "RM"), ("Eyes", "YJ"),
           ("Brows", "MS"), ("Mouth", "Z"), ("Bangs", "LH"), ("Hair", "HF"), ("Top", "YF"), ("Shoes", "XZ"),
           ("Socks", "WZ"), ("Coat", "WT"), ("Hat", "TSQ"), ("Ears", "SE"), ("Horn", "J"), ("Tail", "WB"),
           ("Wings", "BS"), ("Tattoo", "WS")]


def sprite_res(layer, n, part):
    return f"{ITEMS_RES}/{layer}/{layer}_{n}_{part}"


def png_path(res):
    return os.path.join(RES, *res.split("/")) + ".png"


def fill_style(layer):
    return SMALL_FILL if layer in SMALL_LAYERS else {}


def jobs():
    """Every picture to render: (resource path, svg text)."""
    out = []
    for layer, (fn, count) in LAYERS.items():
        for n in range(1, count + 1):
            d = fn(n)
            fill_shapes = d.get("fill_only", d["shapes"])
            style = fill_style(layer)
            if layer == "LH":
                # The crown covers the fringe's top: shading starts below the crown's edge, so
                # the two meet in one tone.
                style = {"lit": [move(it.CROWN, 10, 24)]}
            out.append((sprite_res(layer, n, "S1"), fill_svg(fill_shapes, d.get("fill_cuts", d["cuts"]), **style)))
            if d.get("extra_fill"):
                out.append((sprite_res(layer, n, "S2"), fill_svg(d["extra_fill"], d["extra_cuts"], **style)))
            out.append((sprite_res(layer, n, "B1"), outline_svg(d["shapes"], d["cuts"], d["lines"], d["inks"])))
            if d["comp"]:
                out.append((sprite_res("YJT", n, "S1"), fill_svg(d["comp"], flat=True, light="#ffffff")))
    # The crown's lower edge lies on the fringe with no outline over it: drawn flat and light, with
    # a bleed, so neither a grey shading rim nor a dark sampling edge shows as a seam there.
    out.append((PATCH_RES, fill_svg(it.lh_patch()["shapes"], flat=True, bleed=8)))
    for name, svg in icons.all_icons():
        out.append((f"Velmora/Icons/Orvane/{name}", svg))
    return out


def color(rgb, a=1.0):
    r, g, b = rgb
    return {"r": r, "g": g, "b": b, "a": a}


def preset(template, layer, n):
    if layer == "RM":
        return color(SKIN[(n - 1) % 2])
    if layer in HAIR_LAYERS or layer == "MS":
        return color(HAIR[template][(n - 1) % 3])
    if layer == "YJ":
        return color(EYES[template][(n - 1) % 3])
    if layer in ("Z", "WS"):
        return color((0.96, 0.62, 0.64) if layer == "Z" else (0.5, 0.42, 0.7))
    if layer in WHITE_LAYERS:
        return color((1.0, 1.0, 1.0))
    pal = PALETTE[template]
    return color(pal[(n + len(layer)) % len(pal)])


def catalog(template):
    t = TEMPLATES[template]
    suffix = t["suffix"]
    items = []
    for layer, (fn, count) in LAYERS.items():
        for n in range(1, count + 1):
            art = t["bodies"][n - 1] if layer == "RM" else n
            extra = [sprite_res(layer, art, "S2")] if fn(art).get("extra_fill") else []
            rec = {
                "layerName": layer,
                "itemId": f"{layer}_{suffix}{n}",
                "sprite": sprite_res(layer, art, "S1"),
                "outlineSprite": sprite_res(layer, art, "B1"),
                "extraFillSprites": extra,
                "extraOutlineSprites": [],
                "tintCompanionLayer": "YJT" if layer == "YJ" else "",
                "companionSprite": sprite_res("YJT", art, "S1") if layer == "YJ" else None,
                "presetColor": preset(template, layer, n),
                "tintable": True,
            }
            items.append(rec)
    tags = BODYPANEL_TAGS if template == "BodyPanel" else ORVANE_TAGS
    return {
        "tags": [{"tagName": a, "parentTag": p, "layers": ls} for a, p, ls in tags],
        "items": items,
        "filePrefixAliases": [{"filePrefix": a, "layerName": b} for a, b in ALIASES],
    }


def write_json(res, data):
    p = os.path.join(RES, *res.split("/")) + ".json"
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=2)
        f.write("\n")


def write_records():
    for template, t in TEMPLATES.items():
        write_json(f"Velmora/Catalogs/{template}", catalog(template))
        write_json(f"Velmora/Catalogs/{template}Defaults",
                   {"displayName": template, "templateId": template, "defaultOutfitItemIds": t["defaults"]})
    write_json("Velmora/OrvaneTagIcons", {k: f"Velmora/Icons/Orvane/{k}" for k in icons.ORDER})


def render_pictures():
    todo = jobs()
    count = render_all(((svg, png_path(res)) for res, svg in todo), workers=6)
    # Layer pictures are drawn on the whole canvas, then cut to what they show: the game keeps
    # them cut, with their place on the canvas beside them.
    layer_pictures = [png_path(res) for res, _ in todo if res.startswith(ITEMS_RES + "/")]
    with concurrent.futures.ProcessPoolExecutor(6) as pool:
        list(pool.map(trim_to_content, layer_pictures))
    print(f"rendered {count} pictures, {len(layer_pictures)} cut to their content")


PREVIEW_ORDER = ["BS", "WB", "HFBZ", "HFBZZS", "HF", "SF", "TSH", "RM", "WS", "Z", "YJ", "YJT", "MS", "WZ", "XZ",
                 "KZ", "YF", "YS", "DS", "WT", "ED", "CF", "BF", "BZ", "SE", "J", "LH", "DM", "GG", "TSQ", "CJ"]


def placed(res):
    """Where a cut picture goes on the canvas, as ImageMagick's +x+y from the top-left."""
    with open(png_path(res)[:-4] + ".sprite.json") as f:
        c = json.load(f)["canvas"]
    with open(png_path(res), "rb") as f:
        height = int.from_bytes(f.read(24)[20:24], "big")
    return f"+{c['x']}+{c['height'] - c['y'] - height}"


def preview(outfits, out_png):
    """Stacks tinted layers with ImageMagick to check that everything lines up."""
    cmd = ["convert", "-size", "888x888", "xc:#efe8f6"]
    for layer in PREVIEW_ORDER:
        if layer not in outfits:
            continue
        n, rgb = outfits[layer]
        tint = "#%02x%02x%02x" % tuple(int(c * 255) for c in rgb)
        parts = [(sprite_res(layer, n, "S1"), True)]
        if layer == "LH":
            parts.append((PATCH_RES, True))
        if layer != "YJT":
            parts.append((sprite_res(layer, n, "B1"), False))
        for res, tinted in parts:
            if tinted:
                cmd += ["(", png_path(res), "-channel", "RGB", "+level-colors", f"black,{tint}", "+channel", ")"]
            else:
                cmd += [png_path(res)]
            cmd += ["-geometry", placed(res), "-composite"]
    cmd.append(out_png)
    subprocess.run(cmd, check=True)


def previews():
    out = "/tmp/velmora-art"
    os.makedirs(out, exist_ok=True)
    skin, hair = SKIN[0], HAIR["BodyPanel"][0]
    a = {"RM": (1, skin), "YJ": (1, (0.4, 0.5, 0.8)), "YJT": (1, (0.4, 0.5, 0.8)), "MS": (1, hair),
         "Z": (1, (0.95, 0.6, 0.6)), "HF": (1, hair), "LH": (1, hair), "YF": (1, (0.98, 0.72, 0.74)),
         "KZ": (1, (0.5, 0.6, 0.85)), "WZ": (1, (1, 1, 1)), "XZ": (1, (0.9, 0.5, 0.4))}
    preview(a, f"{out}/default.png")
    b = {"RM": (2, skin), "YJ": (2, (0.7, 0.4, 0.9)), "YJT": (2, (0.7, 0.4, 0.9)), "MS": (2, (0.8, 0.8, 0.95)),
         "Z": (2, (0.95, 0.6, 0.6)), "HF": (3, (0.8, 0.8, 0.95)), "LH": (2, (0.8, 0.8, 0.95)),
         "CF": (2, (0.8, 0.8, 0.95)), "SF": (1, (0.8, 0.8, 0.95)), "DM": (1, (0.8, 0.8, 0.95)),
         "YF": (2, (0.95, 0.95, 0.95)), "KZ": (3, (0.42, 0.46, 0.62)), "WZ": (3, (0.3, 0.3, 0.35)),
         "XZ": (2, (0.5, 0.35, 0.3)), "WT": (1, (0.72, 0.62, 0.9)), "J": (1, (0.9, 0.85, 0.7)),
         "TSQ": (2, (0.98, 0.5, 0.6)), "DS": (2, (1, 0.85, 0.4)), "ED": (1, (1, 0.85, 0.4)),
         "WB": (3, (0.35, 0.3, 0.4)), "BS": (1, (1, 1, 1)), "CJ": (1, (1, 0.85, 0.4))}
    preview(b, f"{out}/orvane.png")
    c = {"RM": (1, SKIN[1]), "YJ": (3, (0.4, 0.7, 0.45)), "YJT": (3, (0.4, 0.7, 0.45)), "MS": (3, (0.3, 0.24, 0.24)),
         "Z": (3, (0.95, 0.6, 0.6)), "HF": (2, (0.3, 0.24, 0.24)), "LH": (3, (0.3, 0.24, 0.24)),
         "BF": (3, (0.3, 0.24, 0.24)), "BZ": (1, (0.3, 0.24, 0.24)), "HFBZ": (1, (0.3, 0.24, 0.24)),
         "HFBZZS": (1, (0.95, 0.4, 0.4)), "GG": (1, (0.95, 0.4, 0.4)), "SE": (1, (0.3, 0.24, 0.24)),
         "YF": (3, (0.72, 0.9, 0.78)), "KZ": (2, (0.98, 0.9, 0.6)), "WZ": (2, (1, 1, 1)), "XZ": (3, (0.3, 0.3, 0.35)),
         "WT": (3, (0.98, 0.72, 0.74)), "YS": (2, (0.95, 0.4, 0.4)), "WS": (2, (0.5, 0.42, 0.7)),
         "TSH": (1, (0.95, 0.4, 0.4)), "CJ": (3, (0.6, 0.4, 0.3))}
    preview(c, f"{out}/third.png")
    d = {"RM": (1, skin), "YJ": (1, (0.4, 0.5, 0.8)), "YJT": (1, (0.4, 0.5, 0.8)), "MS": (1, hair),
         "Z": (1, (0.95, 0.6, 0.6)), "HF": (1, hair), "LH": (1, hair), "YF": (1, (0.98, 0.72, 0.74)),
         "KZ": (1, (0.5, 0.6, 0.85)), "WZ": (1, (1, 1, 1)), "XZ": (1, (0.9, 0.5, 0.4))}
    del d["YF"]
    d.update({"HF": (3, hair), "TSQ": (4, (0.35, 0.3, 0.5)), "TSH": (2, (1, 0.9, 0.5)), "WT": (2, (0.6, 0.75, 0.7)),
              "KZ": (2, (0.5, 0.6, 0.85)), "XZ": (2, (0.5, 0.35, 0.3)), "BS": (3, (0.7, 0.9, 0.95)),
              "WB": (2, (0.95, 0.7, 0.45)), "CJ": (2, (0.95, 0.5, 0.5))})
    preview(d, f"{out}/fourth.png")
    print(f"previews in {out}")


if __name__ == "__main__":
    write_records()
    render_pictures()
    if "--preview" in sys.argv:
        previews()
