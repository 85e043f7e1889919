"""Landmarks of the standing doll on the 888 x 888 layer canvas (facing front, head in the upper
third). Garments are built from these shapes, so every layer sits where it belongs on the body."""

from geom import C, sym, smooth, ell, mirror

HEAD = sym([(C, 92), (496, 100), (526, 130), (536, 180), (530, 230), (510, 268), (478, 292), (C, 300)])
EAR_R = ell(532, 206, 13, 22)
EAR_POINTED_R = smooth([(522, 184), (548, 178), (580, 150), (560, 200), (540, 228), (524, 232)])
NECK = [(424, 262), (464, 262), (467, 340), (421, 340)]
TORSO = sym([(C, 318), (480, 322), (520, 334), (534, 360), (528, 410), (512, 456), (520, 505), (530, 548),
             (508, 582), (C, 596)])
ARM_R = smooth([(512, 332), (546, 342), (558, 380), (562, 440), (568, 500), (573, 546), (553, 549), (546, 502),
                (538, 444), (530, 394), (518, 364)])
HAND_R = ell(564, 570, 15, 24)
LEG_R = smooth([(446, 560), (526, 540), (531, 620), (519, 700), (507, 780), (501, 836), (471, 842), (466, 780),
                (460, 700), (452, 620)])
FOOT_R = ell(488, 856, 27, 13)

EYE_R = (482, 208)
EYE_L = (2 * C - 482, 208)
BROW_Y = 176
MOUTH = (C, 258)
EAR_POS_R = (532, 206)


def both(poly):
    return [poly, mirror(poly)]


def body_shapes(pointed=False):
    ear = EAR_POINTED_R if pointed else EAR_R
    return [HEAD, NECK, TORSO] + both(ear) + both(ARM_R) + both(HAND_R) + both(LEG_R) + both(FOOT_R)
