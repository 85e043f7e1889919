"""SVG writers for the two kinds of layer picture (render.py turns them into PNGs).

A fill picture is the union of an item's shapes in a light neutral grey, lit from the upper left
with a soft blur, so that a tint multiplies into a clean colour. An outline picture is the dark
outer contour of the same union (drawn just outside the fill, so the two line up) plus the item's
inner lines.
"""

from geom import area, path

INK = "#2a2430"
BASE = "#d9d9df"
LIGHT = "#fbfbfc"
SIZE = 888
BLACK = 'fill="black"'
WHITE = 'fill="white"'


def _ccw(p):
    # Clip paths merge their children with the non-zero rule, so every shape winds the same way.
    return p if area(p) >= 0 else list(reversed(p))


def _paths(polys, attrs=""):
    return "".join(f'<path d="{path(_ccw(p))}" {attrs}/>' for p in polys if p)


def _open_paths(lines, width):
    out = []
    for ln in lines:
        pts, w = (ln, width) if not isinstance(ln, tuple) else ln
        out.append(f'<path d="{path(pts, False)}" fill="none" stroke="{INK}" stroke-width="{w}" '
                   f'stroke-linecap="round" stroke-linejoin="round"/>')
    return "".join(out)


def _svg(body, size):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {size} {size}">{body}</svg>')


def fill_svg(shapes, cuts=(), size=SIZE, blur=9.0, lift=(-10, -12), base=BASE, light=LIGHT, flat=False,
             lit=(), edge=True, bleed=0):
    """lit: extra areas kept light, for an edge that another piece covers (no shading seam there).
    bleed: for a flat piece whose edge shows without an outline, a band that wide around it of its
    own colour at an alpha too low to see, so that smooth sampling at the edge blends towards that
    colour instead of the black of empty pixels (which draws a dark line)."""
    union = _paths(shapes)
    cut_mask = ""
    mask_attr = ""
    if cuts:
        cut_mask = (f'<mask id="cut" maskUnits="userSpaceOnUse" x="0" y="0" width="{size}" height="{size}">'
                    f'<rect width="{size}" height="{size}" fill="white"/>{_paths(cuts, BLACK)}</mask>')
        mask_attr = ' mask="url(#cut)"'
    lit_attr = f'fill="{light}"'
    under = f'fill="{base}" stroke="{base}" stroke-width="3" stroke-linejoin="round"' if edge else f'fill="{base}"'
    if flat:
        halo = (_paths(shapes, f'fill="none" stroke="{light}" stroke-opacity="0.04" stroke-width="{bleed}"')
                if bleed else "")
        body = f'<g{mask_attr}>{halo}{_paths(shapes, lit_attr)}</g>'
        return _svg(f"<defs>{cut_mask}</defs>{body}", size)
    dx, dy = lift
    defs = (f'<defs>{cut_mask}<clipPath id="u">{union}</clipPath>'
            f'<filter id="b" x="-50%" y="-50%" width="200%" height="200%">'
            f'<feGaussianBlur stdDeviation="{blur}"/></filter></defs>')
    body = (f'<g{mask_attr}>'
            f'{_paths(shapes, under)}'
            f'<g clip-path="url(#u)"><g filter="url(#b)"><g transform="translate({dx},{dy})">'
            f'{_paths(list(shapes) + list(lit), lit_attr)}</g></g></g></g>')
    return _svg(defs + body, size)


def outline_svg(shapes, cuts=(), lines=(), inks=(), size=SIZE, width=8.0, line_width=3.2):
    ink_attr = f'fill="none" stroke="{INK}" stroke-width="{width}" stroke-linejoin="round"'
    defs = (f'<mask id="out" maskUnits="userSpaceOnUse" x="0" y="0" width="{size}" height="{size}">'
            f'<rect width="{size}" height="{size}" fill="white"/>{_paths(shapes, BLACK)}'
            f'{_paths(cuts, BLACK)}</mask>')
    body = f'<g mask="url(#out)">{_paths(shapes, ink_attr)}</g>'
    if cuts:
        # The edge of a cut is drawn inside the cut, where the fill was removed.
        defs += (f'<clipPath id="u">{_paths(shapes)}</clipPath>'
                 f'<mask id="in" maskUnits="userSpaceOnUse" x="0" y="0" width="{size}" height="{size}">'
                 f'<rect width="{size}" height="{size}" fill="black"/>{_paths(cuts, WHITE)}</mask>')
        body += f'<g clip-path="url(#u)"><g mask="url(#in)">{_paths(cuts, ink_attr)}</g></g>'
    body += _open_paths(lines, line_width)
    body += _paths(inks, f'fill="{INK}"')
    return _svg(f"<defs>{defs}</defs>{body}", size)

