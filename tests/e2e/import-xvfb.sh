#!/usr/bin/env bash
# The import pad in the real window under a virtual display, with the real desktop chooser
# (zenity) answered by xdotool as a player would: open the pad, choose the template mode, press
# sure, type the template example's path into the chooser. The import must end with the
# template's items in the store, the chooser's copy gone and the pad closed on the doll wearing the
# imported pieces (the last frame, $out/screen.png).
#   tests/e2e/import-xvfb.sh build/app/velmora [out-folder]
# Window points are of the default 540 x 960 window. Exits 77 (skipped) without xvfb-run,
# xdotool, python3 or zenity.
set -euo pipefail
command -v zenity >/dev/null || { echo "skipped: zenity is not installed"; exit 77; }
source "$(dirname "$0")/game-xvfb.sh"

# The chooser is typed into, and xdotool has no CJK letters: the file gets a plain name.
example="$out/files/template.psd"
mkdir -p "$out/files"
cp "$here/../../examples/import/模板示例.psd" "$example"
click 360 50  # the import key in the top bar
click 270 255 # 个人私橱: the template mode
click 270 807 # 确定: the chooser opens
choose "$example"
# The copy, the import and the store's write.
manifest="$out/data/VelmoraImports/manifest.json"
for _ in $(seq 1 40); do
  grep -q '"HF_1"' "$manifest" 2>/dev/null && break
  sleep 0.5
done
click 270 807 # 确定 after "已完成" closes the pad: the doll wears the replaced pieces
finish
grep -q '"HF_1"' "$manifest" || { echo "FAIL: the template's items were not stored"; exit 1; }
if find "$out/cache" -name 'velmora-import-*' | grep -q .; then echo "FAIL: the chooser's copy was left in the cache"; exit 1; fi
echo "ok: the chooser's pick was imported; picture in $out/screen.png"
