#!/usr/bin/env bash
# The colour panel in the real window under a virtual display, driven by xdotool as a player
# would: open the wardrobe, the tops, put on the pink shirt, drag the hue knob to the middle of its
# bar; the program's last frame must show the shirt recoloured (green-blue, no longer pink).
#   tests/e2e/colour-drag-xvfb.sh build/app/velmora [out-folder]
# Window points are of the default 540 x 960 window. Exits 77 (skipped) without xvfb-run,
# xdotool or python3.
set -euo pipefail
source "$(dirname "$0")/game-xvfb.sh"

click 48 50   # the wardrobe key
click 40 393  # the tops
click 95 218  # the pink shirt
# The hue knob sits at the right end for pink; drag it to the middle of the bar.
xdotool mousemove --window "$wid" 420 841 mousedown 1
sleep 0.3
for x in 400 370 330 290 260 240; do xdotool mousemove --window "$wid" "$x" 841; sleep 0.05; done
xdotool mouseup 1
sleep 1
finish
# A patch of the shirt's left chest (clear of its buttons), from the top-left of the 540 x 960 picture.
read -r r g b < <(python3 "$here/pixel.py" "$out/screen.png" 324 484)
echo "shirt pixel: $r $g $b"
[ "$g" -gt $((r + 30)) ] || { echo "FAIL: the shirt was not recoloured by the drag"; exit 1; }
echo "ok: the drag recoloured the shirt; picture in $out/screen.png"
