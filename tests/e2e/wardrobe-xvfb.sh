#!/usr/bin/env bash
# The wardrobe in the real window under a virtual display, driven by xdotool as a player would:
# the first click comes the moment the window shows (it opens the wardrobe), then the tops, a tap
# on the pink shirt (worn), a hold on the blue top and a tap on its badge (deleted). The last
# frame must show the pink shirt worn, and the deleted list must name the blue top.
#   tests/e2e/wardrobe-xvfb.sh build/app/velmora [out-folder]
# Window points are of the default 540 x 960 window. Exits 77 (skipped) without xvfb-run,
# xdotool or python3.
set -euo pipefail
source "$(dirname "$0")/game-xvfb.sh"

click 48 50   # the wardrobe key, the moment the window shows
click 40 393  # the tops
click 100 209 # the pink shirt
# Hold the blue top next to it past the hold time, tap its badge, let it pop away.
xdotool mousemove --window "$wid" 164 209 mousedown 1
sleep 1.8
xdotool mouseup 1
sleep 0.5
click 149 200
sleep 1
finish
# A patch of the shirt's left chest (clear of its buttons), from the top-left of the 540 x 960 picture.
read -r r g b < <(python3 "$here/pixel.py" "$out/screen.png" 324 484)
echo "shirt pixel: $r $g $b"
[ "$r" -gt $((g + 30)) ] || { echo "FAIL: the pink shirt is not worn"; exit 1; }
deleted=$(find "$out/data" -name VelmoraDeleted.txt | head -n 1)
{ [ -n "$deleted" ] && grep -qx "YF_3" "$deleted"; } || { echo "FAIL: the held top was not deleted"; exit 1; }
echo "ok: tap wore the shirt, hold deleted the top; picture in $out/screen.png"
