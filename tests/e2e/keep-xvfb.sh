#!/usr/bin/env bash
# Keeping what the player made, in the real window under a virtual display, with xdotool clicks
# as a player would: wear the pink shirt, save the outfit with the strip's save key and export it
# (the gallery gets an 8-bit RGBA picture with transparent corners and the avatar in it); import
# a picture through the real chooser (zenity), since the suitcase keeps only wardrobes with the
# player's own clothes; save two suitcase slots with the blue top worn for the second; open the
# first (the pink shirt comes back) and delete the second (its record and folder go).
#   tests/e2e/keep-xvfb.sh build/app/velmora [out-folder]
# Window points are of the default 540 x 960 window. Exits 77 (skipped) without xvfb-run,
# xdotool, python3 or zenity.
set -euo pipefail
command -v zenity >/dev/null || { echo "skipped: zenity is not installed"; exit 77; }
source "$(dirname "$0")/game-xvfb.sh"

fail() { kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; cat "$out/log.txt"; echo "FAIL: $*"; exit 1; }
# Waits up to 20 s for a shell test to hold.
wait_for() {
  for _ in $(seq 1 40); do
    eval "$1" && return 0
    sleep 0.5
  done
  return 1
}
index="$out/data/VelmoraMaletas/index.json"
# The suitcase's records other than the built-in one, newest first.
slots() { python3 -c 'import json,sys; print(*[s["id"] for s in json.load(open(sys.argv[1]))["slots"] if not s.get("builtin")])' "$index" 2>/dev/null; }
count_slots() { local ids; ids=$(slots); set -- $ids; echo $#; }

click 48 50   # the wardrobe key
click 40 393  # the tops
click 100 209 # the pink shirt
click 495 519 # the strip's save key: the outfit file is written and the panel closes
saved="$out/data/VelmoraSaves/BodyPanel.json"
grep -q '"YF_2"' "$saved" 2>/dev/null || fail "the save key did not write the outfit with the pink shirt"
click 48 50   # the wardrobe again, still on the tops
click 495 290 # the strip's export key
wait_for '[ -n "$(find "$out/gallery" -name "*.png" 2>/dev/null)" ]' || fail "no picture landed in the gallery"
picture=$(find "$out/gallery" -name '*.png' | head -n 1)
echo "exported: $picture"
python3 "$here/rgba-check.py" "$picture" || fail "the exported picture is wrong"

# The chooser is typed into, and xdotool has no CJK letters: the file gets a plain name.
example="$out/files/clip.png"
mkdir -p "$out/files"
cp "$here/../../examples/import/发卡.png" "$example"
click 360 50  # the import key
click 270 490 # 分类导入: by category
click 270 451 # 其它饰品
click 118 235 # 头饰
click 270 807 # 确定: the chooser opens
choose "$example"
wait_for 'grep -q "\"TSQ_p1\"" "$out/data/VelmoraImports/manifest.json" 2>/dev/null' || fail "the picture was not imported"
click 474 146 # the pad's close key

click 426 50  # the suitcase key
click 270 317 # 储存当前衣柜
wait_for '[ "$(count_slots)" = 1 ]' || fail "the first suitcase save did not land"
click 474 146 # close
click 164 209 # the blue top, still in the open wardrobe
click 426 50
click 270 317
wait_for '[ "$(count_slots)" = 2 ]' || fail "the second suitcase save did not land"
read -r second first < <(slots)
for id in "$first" "$second"; do
  for f in manifest.json preview.png; do
    [ -s "$out/data/VelmoraMaletas/$id/$f" ] || fail "slot $id has no $f"
  done
done
echo "slots: first $first, second $second"

click 270 412 # 查看已存衣柜: the slots, newest first
click 270 270 # the first save, second in the grid
click 270 787 # 打开: the pad closes on its wardrobe
click 426 50
click 270 412
click 128 270 # the second save, first in the grid
click 414 787 # 删除
wait_for '[ "$(slots)" = "$first" ]' || fail "the second slot is still in the suitcase index"
[ ! -e "$out/data/VelmoraMaletas/$second" ] || fail "the second slot's folder was left behind"
click 474 146 # close, so the last frame shows the avatar
finish
# A patch of the shirt's left chest (clear of its buttons), from the top-left of the 540 x 960 picture.
read -r r g b < <(python3 "$here/pixel.py" "$out/screen.png" 324 484)
echo "shirt pixel: $r $g $b"
[ "$r" -gt $((g + 30)) ] || { echo "FAIL: the first slot did not bring the pink shirt back"; exit 1; }
echo "ok: outfit saved, export in the gallery, two slots saved, the first opened, the second deleted; picture in $out/screen.png"
