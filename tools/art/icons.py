"""The eight 128 x 128 tag icons of the Orvane template, in the doll's style: light fill, dark line."""

import re

from geom import smooth, ell, star
from layer_svg import fill_svg, outline_svg

ORDER = ["hair", "top", "pant", "dec", "back", "hat", "hand", "shoes"]
S = 128
M = 64.0


def mir(pts):
    return [(2 * M - x, y) for x, y in pts]


def sym(right):
    return smooth(list(right) + mir(list(reversed(right[1:-1]))))


def line(pts, w=3.0):
    return (smooth(pts, closed=False), w)


def hair():
    h = sym([(M, 14), (90, 20), (106, 46), (108, 84), (112, 112), (88, 114), (M, 108)])
    face = ell(M, 66, 28, 32)
    return [h], [face], [line([(40, 48), (58, 40), (78, 44), (90, 56)])], []


def top():
    t = sym([(M, 26), (80, 24), (108, 40), (116, 62), (98, 70), (92, 60), (92, 108), (M, 110)])
    return [t], [ell(M, 26, 14, 8)], [line([(36, 60), (36, 100)], 2.4), line([(92, 60), (92, 100)], 2.4)], []


def pant():
    p = sym([(M, 18), (92, 18), (98, 60), (100, 112), (74, 112), (M, 56)])
    return [p], [], [line([(M, 22), (M, 54)], 2.6), line([(36, 30), (92, 30)], 2.4)], []


def dec():
    gem = [(M, 22), (96, 46), (M, 108), (32, 46)]
    return [gem, star(104, 24, 12)], [], [line([(32, 46), (96, 46)], 2.6), line([(50, 46), (M, 104), (78, 46)], 2)], []


def back():
    w = smooth([(M + 4, 64), (80, 36), (104, 18), (118, 24), (114, 52), (102, 78), (84, 96), (M + 4, 84)])
    return [w, mir(w)], [], [line([(74, 60), (100, 38)], 2.4), line(mir([(74, 60), (100, 38)]), 2.4)], []


def hat():
    brim = ell(M, 96, 54, 14)
    cone = smooth([(30, 94), (52, 56), (66, 20), (92, 14), (80, 28), (78, 60), (98, 94)])
    return [brim, cone], [], [line([(32, 90), (M, 96), (96, 90)], 2.6)], []


def hand():
    palm = smooth([(40, 60), (44, 30), (54, 28), (58, 52), (60, 22), (70, 20), (72, 50), (76, 26), (86, 28), (86, 58),
                   (96, 48), (106, 54), (92, 84), (78, 108), (48, 108), (38, 84)])
    return [palm], [], [line([(52, 84), (72, 86)], 2.4)], []


def shoes():
    b = smooth([(44, 18), (76, 18), (78, 76), (112, 88), (114, 108), (30, 108), (32, 80), (42, 60)])
    return [b], [], [line([(30, 98), (114, 98)], 2.6), line([(46, 30), (76, 30)], 2.4)], []


def icon_svg(shapes, holes, lines, inks):
    fill = fill_svg(shapes, size=S, blur=4.0, lift=(-4, -5), base="#dcdae6")
    outline = outline_svg(shapes, lines=lines + [(h + [h[0]], 3.2) for h in holes], inks=inks, size=S, width=7.0)
    inner = re.sub(r"^<svg[^>]*>|</svg>$", "", outline).replace('id="out"', 'id="o2"').replace("url(#out)", "url(#o2)")
    return fill[:-len("</svg>")] + inner + "</svg>"


def all_icons():
    fns = {"hair": hair, "top": top, "pant": pant, "dec": dec, "back": back, "hat": hat, "hand": hand, "shoes": shoes}
    return [(name, icon_svg(*fns[name]())) for name in ORDER]
