"""The items of the doll, one function per item. Each returns a dict with:
shapes (fill pieces), cuts (holes), lines (inner lines), inks (small dark fills), comp (companion
fill pieces, eyes only)."""

import math

from geom import (C, smooth, sym, ell, circle, offset, clip_y, mirror, chain, densify, stroke_poly, arc_band,
                  star, heart)
from body import TORSO, ARM_R, LEG_R, FOOT_R, EYE_R, BROW_Y, MOUTH, both, body_shapes


def curve(pts, w=None):
    c = smooth(pts, closed=False)
    return (c, w) if w else c


def both_lines(pts, w=None):
    return [curve(pts, w), curve(mirror(pts), w)]


def mline(ln):
    return (mirror(ln[0]), ln[1]) if isinstance(ln, tuple) else mirror(ln)


def item(shapes, cuts=(), lines=(), inks=(), comp=None):
    return {"shapes": list(shapes), "cuts": list(cuts), "lines": list(lines), "inks": list(inks), "comp": comp}


# ---------------------------------------------------------------- body, face

def rm(pointed):
    lines = [curve([(C + 1, 222), (C - 4, 236), (C + 3, 240)], 3)]
    lines += both_lines([(474, 344), (496, 350), (512, 348)], 2.6)
    lines += both_lines([(520, 362), (528, 392), (534, 426)], 2.6)
    lines += both_lines([(520, 606), (512, 640)], 2.2)
    inks = [ell(C, 470, 2.6, 3.6)]
    return item(body_shapes(pointed), lines=lines, inks=inks)


def eyes(style):
    cx, cy = EYE_R
    if style == 1:
        iris = ell(cx, cy + 2, 18, 23)
        lash = arc_band(cx, cy + 6, 23, 27, 198, 342, 6)
        pupil = ell(cx, cy + 5, 8, 11)
        lower = curve([(cx - 10, cy + 28), (cx, cy + 30), (cx + 8, cy + 28)], 2.2)
        hi = [circle(cx - 6, cy - 7, 5.5), circle(cx + 7, cy + 13, 2.6)]
    elif style == 2:
        iris = ell(cx, cy + 3, 16, 20)
        lash = arc_band(cx, cy + 8, 24, 24, 192, 350, 6)
        pupil = ell(cx, cy + 5, 6, 10)
        lower = curve([(cx - 14, cy + 24), (cx, cy + 27), (cx + 14, cy + 22)], 2.2)
        hi = [circle(cx - 5, cy - 5, 4.5), circle(cx + 6, cy + 12, 2.2)]
    else:
        iris = clip_y(ell(cx, cy + 4, 17, 19), cy - 4, 999)
        lash = stroke_poly(smooth([(cx - 22, cy - 2), (cx, cy - 6), (cx + 24, cy - 3)], False), 6, 4)
        pupil = clip_y(ell(cx, cy + 7, 7, 9), cy - 2, 999)
        lower = curve([(cx - 10, cy + 24), (cx, cy + 26), (cx + 10, cy + 23)], 2.2)
        hi = [circle(cx - 5, cy + 3, 4), circle(cx + 6, cy + 15, 2)]
    wing = [] if style != 2 else [stroke_poly(smooth([(cx + 20, cy - 4), (cx + 28, cy - 10), (cx + 34, cy - 12)],
                                                     False), 5, 1)]
    shapes = both(iris)
    inks = both(lash) + both(pupil) + [p for w in wing for p in both(w)]
    lines = [lower, curve(mirror(lower[0]), 2.2)]
    comp = [p for h in hi for p in both(h)]
    return item(shapes, lines=lines, inks=inks, comp=comp)


def brows(style):
    y = BROW_Y
    if style == 1:
        b = smooth([(462, y + 2), (482, y - 4), (504, y - 2), (503, y + 3), (482, y + 2), (463, y + 6)])
    elif style == 2:
        b = smooth([(462, y + 6), (482, y - 7), (505, y - 3), (503, y + 2), (482, y - 1), (464, y + 9)])
    else:
        b = ell(484, y, 12, 5.5, rot=-0.12)
    return item(both(b))


def mouth(style):
    x, y = MOUTH
    if style == 1:
        m = smooth([(x - 13, y - 3), (x, y + 3), (x + 13, y - 3), (x + 8, y + 6), (x, y + 8), (x - 8, y + 6)])
        return item([m])
    if style == 2:
        m = smooth([(x - 15, y - 4), (x + 15, y - 4), (x + 10, y + 10), (x, y + 14), (x - 10, y + 10)])
        return item([m], lines=[curve([(x - 7, y + 9), (x, y + 6), (x + 7, y + 9)], 2.2)])
    m = smooth([(x - 14, y - 3), (x - 7, y + 4), (x, y - 1), (x + 7, y + 4), (x + 14, y - 3), (x + 7, y + 7),
                (x, y + 3), (x - 7, y + 7)])
    return item([m])


def tattoo(style):
    # On the face: the layer lies under every top, so a sticker on the body would never show.
    if style == 1:
        return item([star(502, 248, 9)])
    if style == 2:
        plaster = smooth([(427, 222), (461, 216), (463, 228), (429, 234)])
        return item([plaster], lines=[curve([(441, 221), (443, 231)], 2), curve([(447, 220), (449, 230)], 2)])
    return item([heart(386, 250, 11)])


# ---------------------------------------------------------------- hair

CROWN = sym([(C, 74), (506, 82), (544, 116), (556, 165), (552, 200), (533, 204), (527, 176), (508, 146), (C, 134)])


def lh_patch():
    return item([CROWN])


def bangs(style):
    crown_lines = both_lines([(470, 96), (500, 110), (522, 140)], 2.4)
    if style == 1:
        top = [(378, 124), (444, 116), (510, 124)]
        tips = [(518, 160), (502, 164), (488, 154), (472, 166), (458, 155), (444, 167), (430, 155), (416, 166),
                (400, 154), (386, 164), (370, 160)]
        shape = smooth(top + tips)
        lines = [curve([(x, 132), (x + 2, 160)], 2.2) for x in (412, 440, 468, 494)]
    elif style == 2:
        shape = smooth([(368, 126), (440, 114), (506, 120), (526, 148), (532, 196), (514, 172), (486, 156),
                        (454, 150), (420, 156), (392, 166), (370, 176)])
        lines = [curve([(392, 140), (440, 136), (500, 156)], 2.2), curve([(420, 128), (480, 134), (518, 170)], 2.2)]
    else:
        right = smooth([(448, 124), (512, 122), (532, 168), (538, 236), (522, 206), (500, 166), (466, 146),
                        (450, 152)])
        shapes = [right, mirror(right)]
        lines = both_lines([(470, 136), (506, 160), (524, 200)], 2.2)
        return item(shapes + [CROWN], lines=lines + crown_lines) | {"fill_only": shapes}
    return item([shape, CROWN], lines=lines + crown_lines) | {"fill_only": [shape]}


def back_hair(style):
    if style == 1:
        s = sym([(C, 70), (512, 78), (558, 118), (576, 190), (580, 290), (586, 400), (592, 520), (598, 584),
                 (540, 592), (C, 592)])
        lines = both_lines([(560, 220), (568, 330), (576, 470)], 2.4) + both_lines([(546, 300), (556, 420)], 2.2)
    elif style == 2:
        s = sym([(C, 72), (512, 80), (556, 120), (572, 182), (576, 250), (572, 300), (550, 320), (C, 324)])
        lines = both_lines([(556, 200), (560, 280)], 2.4)
    else:
        s = sym([(C, 70), (512, 78), (558, 120), (578, 190), (586, 262), (600, 324), (592, 380), (608, 432),
                 (572, 446), (C, 446)])
        lines = both_lines([(562, 220), (580, 300), (576, 380)], 2.4)
    return item([s], lines=lines)


def side_hair(style):
    if style == 1:
        r = smooth([(512, 140), (540, 150), (556, 210), (562, 300), (568, 404), (552, 432), (540, 380), (532, 290),
                    (524, 210), (512, 170)])
        lines = both_lines([(536, 200), (546, 320), (552, 400)], 2.2)
    elif style == 2:
        r = smooth([(514, 140), (542, 150), (554, 200), (554, 262), (540, 292), (528, 262), (524, 200), (512, 168)])
        lines = both_lines([(536, 190), (540, 262)], 2.2)
    else:
        r = smooth([(514, 140), (542, 152), (556, 205), (548, 250), (564, 300), (552, 350), (562, 392), (538, 404),
                    (534, 350), (524, 300), (532, 250), (522, 200), (512, 168)])
        lines = both_lines([(534, 190), (538, 250), (546, 310), (548, 370)], 2.2)
    return item(both(r), lines=lines)


def sidelocks(style):
    if style == 1:
        r = smooth([(518, 150), (532, 152), (535, 200), (531, 262), (522, 284), (519, 230), (514, 180)])
    elif style == 2:
        r = smooth([(518, 150), (532, 154), (537, 200), (530, 236), (538, 254), (524, 266), (510, 248), (520, 222),
                    (514, 180)])
    else:
        r = smooth([(518, 150), (532, 152), (539, 220), (541, 300), (537, 362), (526, 370), (526, 300), (522, 220),
                    (514, 180)])
    return item(both(r), lines=both_lines([(524, 170), (527, 230)], 2))


def tied_hair(style):
    if style == 1:
        r = smooth([(512, 98), (560, 96), (606, 150), (626, 240), (630, 340), (622, 440), (604, 520), (590, 450),
                    (586, 340), (574, 240), (548, 160)])
        lines = both_lines([(580, 170), (600, 280), (606, 420)], 2.2)
        return item(both(r), lines=lines)
    if style == 2:
        b = circle(514, 86, 42)
        return item(both(b), lines=both_lines([(498, 66), (526, 62), (546, 84)], 2.2))
    r = smooth([(420, 72), (470, 44), (540, 38), (600, 68), (632, 140), (636, 240), (622, 336), (604, 300),
                (602, 200), (574, 112), (504, 82), (440, 94)])
    return item([r], lines=[curve([(520, 56), (590, 90), (618, 170), (620, 260)], 2.4)])


BRAID_F = {1: [(524, 250), (532, 280), (538, 310), (542, 340), (545, 370), (547, 400), (548, 430), (548, 460)],
           2: [(524, 250), (532, 280), (538, 310), (542, 340)],
           3: [(526, 250), (534, 280), (541, 310), (546, 340), (550, 370), (553, 400), (555, 430), (556, 460),
               (557, 490)]}


def braids(style):
    pts = BRAID_F[style]
    beads = chain(pts, 17, 12)
    end = pts[-1]
    tail = smooth([(end[0] - 8, end[1] + 8), (end[0] + 8, end[1] + 8), (end[0] + 10, end[1] + 34),
                   (end[0], end[1] + 26), (end[0] - 10, end[1] + 34)])
    shapes = beads + [tail]
    lines = [curve([(x - 8, y - 4), (x, y + 3), (x + 8, y - 4)], 2) for x, y in pts]
    if style == 3:
        return item(shapes, lines=lines)
    return item(shapes + [mirror(p) for p in shapes], lines=lines + [mline(ln) for ln in lines])


BRAID_B = {1: [(556, 240), (572, 290), (584, 340), (592, 390), (597, 440), (600, 490), (602, 540), (603, 590),
               (603, 636)],
           2: [(556, 240), (572, 290), (584, 340), (592, 390), (597, 440)],
           3: [(556, 240), (572, 290), (584, 340), (592, 390), (597, 440), (600, 490), (602, 540), (603, 590),
               (603, 640), (602, 690)]}
# The ornaments sit where the short braids end, which the long ones pass through too.
BRAID_END = BRAID_B[2][-1]


def back_braids(style):
    pts = BRAID_B[style]
    beads = chain(densify(pts), 22, 14)
    lines = [curve([(x - 10, y - 5), (x, y + 4), (x + 10, y - 5)], 2) for x, y in pts[1:]]
    return item(beads + [mirror(p) for p in beads], lines=lines + [mline(ln) for ln in lines])


def ahoge(style):
    if style == 1:
        s = [smooth([(446, 84), (450, 52), (474, 30), (502, 34), (482, 42), (464, 60), (458, 86)])]
    elif style == 2:
        s = [smooth([(440, 86), (430, 50), (408, 34), (424, 60), (432, 88)]),
             smooth([(448, 86), (462, 44), (490, 28), (472, 56), (458, 88)])]
    else:
        s = [smooth([(444, 88), (436, 56), (448, 34), (470, 36), (474, 58), (456, 60), (452, 46), (446, 60),
                     (452, 88)])]
    return item(s)


def hairband(style):
    if style == 1:
        return item([arc_band(C, 188, 102, 108, 196, 344, 14)])
    if style == 2:
        ring = ell(C, 44, 70, 16)
        return item([ring], cuts=[ell(C, 44, 58, 9)])
    band = arc_band(C, 188, 102, 108, 196, 344, 12)
    bow = [smooth([(512, 112), (540, 88), (548, 116), (532, 124)]),
           smooth([(512, 112), (524, 138), (500, 142), (496, 120)]), circle(514, 114, 9)]
    return item([band] + bow)


def braid_ornament(style):
    x, y = BRAID_END
    y += 22
    if style == 1:
        s = [smooth([(x, y), (x + 26, y - 16), (x + 26, y + 14)]), smooth([(x, y), (x - 26, y - 16), (x - 26, y + 14)]),
             circle(x, y, 8)]
    elif style == 2:
        s = [circle(x, y - 4, 11), circle(x, y + 18, 8)]
    else:
        s = [stroke_poly([(x - 16, y - 6), (x + 16, y - 6)], 10),
             smooth([(x - 4, y - 2), (x - 14, y + 40), (x - 4, y + 34)]),
             smooth([(x + 4, y - 2), (x + 14, y + 42), (x + 4, y + 36)])]
    return pair(item(s + [mirror(p) for p in s]))


# ---------------------------------------------------------------- clothes

def top(style):
    if style == 1:
        body = offset(clip_y(TORSO, 0, 548), 5)
        sleeves = both(offset(clip_y(ARM_R, 0, 412), 6))
        cuts = [ell(C, 318, 34, 20)]
        lines = both_lines([(518, 342), (528, 372), (533, 406)], 2.4)
        return item([body] + sleeves, cuts=cuts, lines=lines)
    if style == 2:
        body = offset(clip_y(TORSO, 0, 560), 5)
        sleeves = both(offset(clip_y(ARM_R, 0, 538), 6))
        cuffs = both_lines([(548, 520), (572, 518)], 2.4)
        collar = both_lines([(C, 330), (470, 350), (488, 324)], 2.6)
        inks = [circle(C, y, 3.4) for y in (372, 412, 452, 492, 532)]
        lines = collar + cuffs + both_lines([(520, 356), (530, 396), (537, 440)], 2.4) + [curve([(C, 334), (C, 556)], 2)]
        return item([body] + sleeves, cuts=[ell(C, 316, 26, 14)], lines=lines, inks=inks)
    body = offset(clip_y(TORSO, 362, 540), 4)
    straps = both(stroke_poly([(474, 364), (490, 326)], 7))
    lines = [curve([(404, 372), (C, 382), (484, 372)], 2.2), curve([(392, 528), (C, 536), (496, 528)], 2.2)]
    return item([body] + straps, lines=lines)


HIP = clip_y(TORSO, 466, 600)


def trousers(style):
    if style == 1:
        legs = both(offset(clip_y(LEG_R, 540, 832), 5))
        lines = [curve([(C, 486), (C + 2, 560)], 2.4)] + both_lines([(478, 830), (503, 828)], 2.2)
        return item([offset(HIP, 5)] + legs, lines=lines + both_lines([(500, 500), (510, 520)], 2.2))
    if style == 2:
        legs = both(offset(clip_y(LEG_R, 540, 632), 8))
        lines = [curve([(C, 486), (C + 2, 566)], 2.4)] + both_lines([(492, 600), (500, 630)], 2.2)
        return item([offset(HIP, 6)] + legs, lines=lines)
    skirt = sym([(C, 466), (506, 466), (522, 500), (560, 600), (576, 650), (C, 658)])
    lines = [curve([(x, 490 + abs(x - C) * 0.2), (x + (x - C) * 0.35, 650)], 2.2) for x in (404, 424, 464, 484)]
    return item([skirt], lines=lines + [curve([(382, 486), (C, 492), (506, 486)], 2.2)])


def shoes(style):
    if style == 1:
        s = both(offset(FOOT_R, 5)) + both(offset(clip_y(LEG_R, 812, 850), 5))
        lines = both_lines([(462, 862), (488, 868), (516, 860)], 2.4) + both_lines([(478, 834), (496, 838)], 2)
        return item(s, lines=lines)
    if style == 2:
        s = both(offset(FOOT_R, 6)) + both(offset(clip_y(LEG_R, 728, 850), 6))
        return item(s, lines=both_lines([(468, 744), (486, 748), (512, 742)], 2.4) +
                    both_lines([(462, 864), (488, 870), (516, 862)], 2.4))
    s = both(clip_y(offset(FOOT_R, 4), 846, 999))
    return item(s, inks=both(stroke_poly([(474, 848), (500, 838)], 5)))


def socks(style):
    y0 = {1: 800, 2: 690, 3: 600}[style]
    s = both(offset(FOOT_R, 2)) + both(offset(clip_y(LEG_R, y0, 999), 2))
    lines = both_lines([(468 - (y0 < 700) * 2, y0 + 14), (486, y0 + 16), (506 + (y0 < 700) * 8, y0 + 12)], 2.2)
    if style == 2:
        lines += both_lines([(466, 740), (486, 742), (512, 738)], 2) + both_lines([(466, 760), (486, 762), (510, 758)], 2)
    return item(s, lines=lines)


def coat(style):
    if style == 1:
        body = offset(clip_y(TORSO, 0, 572), 9)
        sleeves = both(offset(clip_y(ARM_R, 0, 530), 8))
        cuts = [[(424, 300), (464, 300), (470, 590), (418, 590)]]
        lines = both_lines([(466, 316), (480, 360), (468, 420)], 2.6) + both_lines([(522, 350), (534, 400), (540, 450)], 2.4)
        return item([body] + sleeves, cuts=cuts, lines=lines)
    if style == 2:
        body = offset(sym([(C, 318), (482, 320), (526, 334), (536, 362), (530, 410), (516, 456), (538, 560),
                           (562, 700), (C, 712)]), 8)
        sleeves = both(offset(clip_y(ARM_R, 0, 540), 8))
        cuts = [[(426, 300), (462, 300), (C, 404)]]
        inks = [circle(C + 12, y, 4) for y in (430, 480, 530)] + [circle(C - 12, y, 4) for y in (430, 480, 530)]
        lines = [curve([(C, 404), (C, 718)], 2.4)] + both_lines([(462, 318), (486, 360), (C + 2, 404)], 2.6)
        lines += both_lines([(522, 350), (534, 400), (540, 450)], 2.4)
        return item([body] + sleeves, cuts=cuts, lines=lines, inks=inks)
    body = offset(clip_y(TORSO, 0, 424), 8)
    sleeves = both(offset(clip_y(ARM_R, 0, 470), 7))
    cuts = [smooth([(412, 300), (476, 300), (472, 380), (462, 432), (426, 432), (416, 380)])]
    return item([body] + sleeves, cuts=cuts, lines=both_lines([(520, 350), (530, 392)], 2.4))


# ---------------------------------------------------------------- accessories

def head_front(style):
    if style == 1:
        beret = ell(452, 92, 112, 40, rot=-0.1)
        return item([beret, circle(456, 50, 8)], lines=[curve([(356, 112), (450, 118), (548, 96)], 2.4)])
    if style == 2:
        s = [smooth([(516, 96), (548, 62), (566, 84), (556, 110)]), smooth([(516, 96), (490, 60), (478, 88), (492, 110)]),
             circle(516, 96, 11)]
        return item(s, lines=[curve([(530, 84), (548, 78)], 2), curve([(500, 84), (486, 80)], 2)])
    if style == 3:
        petals = [circle(372 + 14 * math.cos(a * 1.2566), 128 + 14 * math.sin(a * 1.2566), 11) for a in range(5)]
        return item(petals + [circle(372, 128, 7)])
    brim = ell(C, 104, 150, 26)
    cone = smooth([(372, 100), (430, 46), (472, 8), (520, 18), (500, 30), (488, 62), (516, 100)])
    return item([brim, cone], lines=[curve([(376, 96), (C, 106), (514, 96)], 2.6)])


def head_back(style):
    if style == 1:
        s = [ell(560, 126, 52, 30, rot=-0.3), ell(328, 126, 52, 30, rot=0.3)]
        return item(s, lines=both_lines([(540, 120), (590, 112)], 2.2))
    if style == 2:
        return item([circle(C, 170, 130)], cuts=[circle(C, 170, 118)])
    veil = sym([(C, 78), (520, 84), (582, 160), (620, 400), (642, 700), (C, 722)])
    return item([veil], lines=both_lines([(580, 260), (602, 460), (616, 680)], 2))


def pair(d):
    """An item worn on both sides: the fill of one side is its own picture (an extra fill), so the
    main picture, and with it the wardrobe's thumbnail, is one piece drawn large."""
    right = [p for p in d["shapes"] if sum(x for x, _ in p) / len(p) > C]
    left = [p for p in d["shapes"] if sum(x for x, _ in p) / len(p) <= C]
    cut_r = [p for p in d["cuts"] if sum(x for x, _ in p) / len(p) > C]
    cut_l = [p for p in d["cuts"] if sum(x for x, _ in p) / len(p) <= C]
    return d | {"fill_only": right, "fill_cuts": cut_r, "extra_fill": left, "extra_cuts": cut_l}


def earrings(style):
    x, y = 533, 228
    if style == 1:
        s = [circle(x, y + 12, 12)]
        return pair(item(both(s[0]), cuts=both(circle(x, y + 12, 7.5))))
    if style == 2:
        s = [stroke_poly([(x, y), (x, y + 18)], 3), smooth([(x, y + 16), (x + 8, y + 30), (x, y + 40), (x - 8, y + 30)])]
        return pair(item([p for q in s for p in both(q)]))
    return pair(item(both(star(x, y + 4, 11, inner=0.55))))


def necklace(style):
    if style == 1:
        return item([[(421, 296), (C, 302), (467, 296), (468, 310), (C, 316), (420, 310)]])
    if style == 2:
        chain_pts = smooth([(426, 316), (436, 350), (C, 368), (452, 350), (462, 316)], False)
        gem = smooth([(C, 364), (C + 12, 380), (C, 398), (C - 12, 380)])
        return item([stroke_poly(chain_pts, 4), gem], lines=[curve([(C - 6, 380), (C + 6, 380)], 1.6)])
    pts = smooth([(424, 318), (430, 342), (C, 356), (458, 342), (464, 318)], False)
    return item([circle(x, y, 5.5) for x, y in pts[::4]] + [circle(C, 362, 8)])


def waist(style):
    belt = offset(clip_y(TORSO, 470, 488), 5)
    if style == 1:
        return item([belt], lines=[[(436, 474), (452, 474), (452, 486), (436, 486), (436, 474)]])
    if style == 2:
        bow = [smooth([(404, 480), (374, 462), (372, 496)]), smooth([(404, 480), (424, 520), (404, 540), (394, 500)]),
               circle(404, 480, 9)]
        return item([belt] + bow)
    pouch = smooth([(506, 500), (538, 498), (544, 540), (532, 552), (508, 550), (500, 530)])
    return item([offset(clip_y(TORSO, 474, 484), 5), pouch], lines=[curve([(504, 514), (522, 520), (542, 512)], 2.2)])


def animal_ears(style):
    if style == 1:
        e = smooth([(484, 104), (522, 44), (540, 122)])
        return item(both(e), lines=both_lines([(506, 96), (520, 66), (528, 102)], 2.2))
    if style == 2:
        e = ell(486, 58, 16, 52, rot=0.22)
        return item(both(e), lines=both_lines([(488, 88), (494, 40)], 2.2))
    return item(both(circle(512, 96, 26)), lines=both_lines([(502, 96), (512, 84), (522, 96)], 2.2))


def horns(style):
    if style == 1:
        h = smooth([(470, 104), (480, 62), (508, 20), (500, 62), (494, 106)])
    elif style == 2:
        pts = [(518, 112), (544, 100), (568, 114), (574, 142), (560, 164), (540, 160), (536, 142)]
        beads = chain(densify(pts, 3), 13, 7, squash=0.9)
        return item(beads + [mirror(b) for b in beads])
    else:
        h = smooth([(476, 104), (490, 60), (520, 14), (506, 64), (500, 108)])
    return item(both(h), lines=both_lines([(486, 90), (494, 80)], 2))


def tail(style):
    if style == 1:
        t = stroke_poly(smooth([(474, 560), (540, 610), (610, 590), (640, 520), (628, 470)], False), 22, 14)
        return item([t, circle(628, 468, 7)])
    if style == 2:
        t = smooth([(480, 540), (560, 520), (640, 464), (680, 520), (656, 604), (584, 624), (500, 584)])
        return item([t], lines=[curve([(600, 560), (646, 540), (664, 508)], 2.2)])
    t = stroke_poly(smooth([(474, 560), (560, 640), (620, 620), (646, 560)], False), 9, 6)
    tip = smooth([(646, 540), (664, 566), (648, 590), (632, 566)])
    return item([t, tip])


def back_piece(style):
    if style == 1:
        w = smooth([(500, 360), (560, 298), (640, 246), (704, 236), (694, 300), (672, 362), (640, 424), (598, 464),
                    (540, 446)])
        lines = both_lines([(560, 330), (640, 290), (690, 270)], 2.2) + both_lines([(560, 380), (630, 360), (670, 330)], 2.2)
        return item(both(w), lines=lines)
    if style == 2:
        w = smooth([(500, 360), (600, 282), (704, 258), (684, 330), (694, 400), (644, 390), (622, 452), (580, 420),
                    (530, 440)])
        return item(both(w), lines=both_lines([(560, 330), (690, 270)], 2.2) + both_lines([(570, 350), (640, 390)], 2.2))
    w = [ell(604, 318, 84, 44, rot=-0.5), ell(582, 432, 52, 30, rot=0.45)]
    return item([p for q in w for p in both(q)], lines=both_lines([(540, 360), (620, 312)], 2))


def held(style):
    hx, hy = 564, 570
    if style == 1:
        stick = stroke_poly([(hx - 4, hy + 22), (hx + 36, hy - 100)], 7)
        return item([stick, star(hx + 40, hy - 114, 24)])
    if style == 2:
        balloon = ell(hx + 64, hy - 282, 42, 52)
        knot = [(hx + 60, hy - 226), (hx + 68, hy - 226), (hx + 72, hy - 216), (hx + 56, hy - 216)]
        string = stroke_poly(smooth([(hx, hy - 10), (hx + 34, hy - 110), (hx + 64, hy - 218)], False), 3)
        return item([string, balloon, knot], lines=[curve([(hx + 40, hy - 300), (hx + 48, hy - 318)], 3)])
    handle = arc_band(hx + 4, hy + 14, 20, 24, 180, 360, 5)
    bag = smooth([(hx - 30, hy + 14), (hx + 38, hy + 14), (hx + 46, hy + 76), (hx - 38, hy + 76)])
    return item([handle, bag], lines=[curve([(hx - 30, hy + 30), (hx + 40, hy + 30)], 2.2)])
