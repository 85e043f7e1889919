"""Turns the art scripts' SVG text into the committed PNGs with rsvg-convert (Debian librsvg2-bin,
needed only to redraw the art).

    render_all([(svg_text, png_path), (svg_text, png_path, 128), ...], workers=6)

A size renders the picture at that many pixels square; without one, at the SVG's own size.
"""

import concurrent.futures
import json
import os
import subprocess
import tempfile


def _render_one(svg_text, png_path, size, tmp_dir, n):
    os.makedirs(os.path.dirname(png_path), exist_ok=True)
    # Numbered sources: pictures of the same name in different folders never share one.
    src = os.path.join(tmp_dir, f"{n:05d}-{os.path.basename(png_path)[:-4]}.svg")
    with open(src, "w", encoding="utf-8") as f:
        f.write(svg_text)
    cmd = ["rsvg-convert"]
    if size:
        cmd += ["-w", str(size), "-h", str(size)]
    subprocess.run(cmd + ["-o", png_path, src], check=True)


def render_all(pictures, workers=1):
    """pictures: (svg text, PNG path) or (svg text, PNG path, size) tuples. Returns how many."""
    todo = [(p[0], p[1], p[2] if len(p) > 2 else None) for p in pictures]
    with tempfile.TemporaryDirectory() as tmp:
        jobs = [(svg, png, size, tmp, n) for n, (svg, png, size) in enumerate(todo)]
        if workers > 1:
            with concurrent.futures.ThreadPoolExecutor(workers) as pool:
                list(pool.map(lambda j: _render_one(*j), jobs))
        else:
            for j in jobs:
                _render_one(*j)
    return len(todo)


def write_slices(png_path, border):
    """Writes the nine-slice borders beside a picture ({"left", "bottom", "right", "top"} in
    pixels), or removes a stale file when the picture is not sliced (border None)."""
    meta = png_path[:-4] + ".sprite.json"
    if border:
        os.makedirs(os.path.dirname(meta), exist_ok=True)
        with open(meta, "w") as f:
            json.dump({"border": border}, f)
            f.write("\n")
    elif os.path.exists(meta):
        os.remove(meta)
