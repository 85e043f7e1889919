"""Small 2D helpers for the paper-doll art: smooth closed shapes, clipping, offsetting, SVG paths.

Every shape is a dense polygon (a list of (x, y) points); curves are sampled Catmull-Rom splines so
that clipping and offsetting work on plain polygons.
"""

import math

C = 444.0  # vertical axis of the doll on the 888 canvas


def _cr(p0, p1, p2, p3, t):
    t2, t3 = t * t, t * t * t
    return tuple(
        0.5 * ((2 * b) + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3)
        for a, b, c, d in zip(p0, p1, p2, p3))


def smooth(pts, closed=True, steps=10):
    """Samples a Catmull-Rom spline through the points."""
    n = len(pts)
    out = []
    if closed:
        for i in range(n):
            p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
            for s in range(steps):
                out.append(_cr(p0, p1, p2, p3, s / steps))
        return out
    ext = [pts[0]] + list(pts) + [pts[-1]]
    for i in range(1, n):
        for s in range(steps):
            out.append(_cr(ext[i - 1], ext[i], ext[i + 1], ext[i + 2], s / steps))
    out.append(pts[-1])
    return out


def mirror(pts):
    return [(2 * C - x, y) for x, y in pts]


def mirror_x(x):
    return 2 * C - x


def sym(right):
    """Closed symmetric outline from its right half, given from the top centre to the bottom centre."""
    left = mirror(list(reversed(right[1:-1])))
    return smooth(list(right) + left)


def ell(cx, cy, rx, ry, n=48, rot=0.0):
    cr, sr = math.cos(rot), math.sin(rot)
    out = []
    for i in range(n):
        a = 2 * math.pi * i / n
        x, y = rx * math.cos(a), ry * math.sin(a)
        out.append((cx + x * cr - y * sr, cy + x * sr + y * cr))
    return out


def circle(cx, cy, r, n=40):
    return ell(cx, cy, r, r, n)


def area(poly):
    s = 0.0
    for i in range(len(poly)):
        x1, y1 = poly[i - 1]
        x2, y2 = poly[i]
        s += x1 * y2 - x2 * y1
    return s / 2


def offset(poly, d):
    """Moves every vertex d units outward along its normal (negative d shrinks)."""
    if abs(d) < 1e-9:
        return list(poly)
    sign = 1.0 if area(poly) > 0 else -1.0
    n = len(poly)
    out = []
    for i in range(n):
        (x0, y0), (x2, y2) = poly[i - 1], poly[(i + 1) % n]
        tx, ty = x2 - x0, y2 - y0
        ln = math.hypot(tx, ty) or 1.0
        # For a counter-clockwise polygon in y-down screen space the outward normal is (ty, -tx).
        nx, ny = ty / ln, -tx / ln
        x, y = poly[i]
        out.append((x + sign * nx * d, y + sign * ny * d))
    return out


def _clip(poly, inside, cross):
    out = []
    n = len(poly)
    for i in range(n):
        cur, prev = poly[i], poly[i - 1]
        ci, pi = inside(cur), inside(prev)
        if ci:
            if not pi:
                out.append(cross(prev, cur))
            out.append(cur)
        elif pi:
            out.append(cross(prev, cur))
    return out


def clip_y(poly, ymin=-1e9, ymax=1e9):
    def cy(k):
        def cross(a, b):
            t = (k - a[1]) / (b[1] - a[1])
            return (a[0] + (b[0] - a[0]) * t, k)
        return cross
    p = _clip(poly, lambda q: q[1] >= ymin, cy(ymin))
    return _clip(p, lambda q: q[1] <= ymax, cy(ymax)) if p else p


def clip_x(poly, xmin=-1e9, xmax=1e9):
    def cx(k):
        def cross(a, b):
            t = (k - a[0]) / (b[0] - a[0])
            return (k, a[1] + (b[1] - a[1]) * t)
        return cross
    p = _clip(poly, lambda q: q[0] >= xmin, cx(xmin))
    return _clip(p, lambda q: q[0] <= xmax, cx(xmax)) if p else p


def clip_line(poly, a, b):
    """Keeps the part of the polygon left of the directed line a -> b (in screen space)."""
    (ax, ay), (bx, by) = a, b

    def side(q):
        return (bx - ax) * (q[1] - ay) - (by - ay) * (q[0] - ax)

    def cross(p, q):
        sp, sq = side(p), side(q)
        t = sp / (sp - sq)
        return (p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t)

    return _clip(poly, lambda q: side(q) <= 0, cross)


def move(poly, dx, dy):
    return [(x + dx, y + dy) for x, y in poly]


def scale(poly, s, cx, cy):
    return [(cx + (x - cx) * s, cy + (y - cy) * s) for x, y in poly]


def rotate(poly, deg, cx, cy):
    a = math.radians(deg)
    ca, sa = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca) for x, y in poly]


def chain(points, r0, r1=None, squash=0.8):
    """Beads along a polyline, as for a braid: one ellipse per point."""
    r1 = r0 if r1 is None else r1
    out = []
    n = len(points)
    for i, (x, y) in enumerate(points):
        r = r0 + (r1 - r0) * (i / max(1, n - 1))
        if i + 1 < n:
            dx, dy = points[i + 1][0] - x, points[i + 1][1] - y
        else:
            dx, dy = x - points[i - 1][0], y - points[i - 1][1]
        rot = math.atan2(dy, dx)
        out.append(ell(x, y, r, r * squash, 32, rot))
    return out


def lerp_pts(a, b, n):
    return [(a[0] + (b[0] - a[0]) * i / (n - 1), a[1] + (b[1] - a[1]) * i / (n - 1)) for i in range(n)]


def path(poly, closed=True):
    if not poly:
        return ""
    s = "M" + " L".join(f"{x:.1f},{y:.1f}" for x, y in poly)
    return s + (" Z" if closed else "")


def stroke_poly(pts, w0, w1=None):
    """Closed outline of a polyline drawn with a width that runs from w0 to w1."""
    w1 = w0 if w1 is None else w1
    n = len(pts)
    left, right = [], []
    for i in range(n):
        a = pts[max(0, i - 1)]
        b = pts[min(n - 1, i + 1)]
        tx, ty = b[0] - a[0], b[1] - a[1]
        ln = math.hypot(tx, ty) or 1.0
        nx, ny = -ty / ln, tx / ln
        w = (w0 + (w1 - w0) * i / max(1, n - 1)) / 2
        x, y = pts[i]
        left.append((x + nx * w, y + ny * w))
        right.append((x - nx * w, y - ny * w))
    return left + list(reversed(right))


def arc_band(cx, cy, rx, ry, a0, a1, th, n=40):
    """A curved band along part of an ellipse (angles in degrees, screen space)."""
    outer, inner = [], []
    for i in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        outer.append((cx + (rx + th / 2) * math.cos(a), cy + (ry + th / 2) * math.sin(a)))
        inner.append((cx + (rx - th / 2) * math.cos(a), cy + (ry - th / 2) * math.sin(a)))
    return outer + list(reversed(inner))


def arc(cx, cy, rx, ry, a0, a1, n=24):
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


def star(cx, cy, r, inner=0.45, points=5, rot=-90.0):
    out = []
    for i in range(points * 2):
        rr = r if i % 2 == 0 else r * inner
        a = math.radians(rot + 180.0 * i / points)
        out.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return out


def heart(cx, cy, s):
    pts = []
    for i in range(60):
        t = 2 * math.pi * i / 60
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * s / 16, cy - y * s / 16))
    return pts


def densify(points, k=2):
    """Adds k - 1 points between each pair, for closer beads."""
    out = []
    for a, b in zip(points, points[1:]):
        for i in range(k):
            out.append((a[0] + (b[0] - a[0]) * i / k, a[1] + (b[1] - a[1]) * i / k))
    out.append(points[-1])
    return out
