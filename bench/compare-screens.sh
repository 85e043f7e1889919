#!/usr/bin/env bash
# Pictures that must not change when the way pictures are loaded changes: the dressed doll at the
# first frames, the grid of every wardrobe tag, and the doll after the first item of each tag is
# put on. Runs the same script with two builds (each with its own assets folder) and compares the
# screenshots byte for byte.
#   bench/compare-screens.sh BEFORE_VELMORA BEFORE_ASSETS AFTER_VELMORA AFTER_ASSETS [OUT]
# Exits 1 when a picture differs, naming it.
set -euo pipefail
[ $# -ge 4 ] || { sed -n 2,7p "$0"; exit 2; }
before=$1 beforeAssets=$2 after=$3 afterAssets=$4
out=${5:-$(mktemp -d)}
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out/before" "$out/after"

# The tags as the wardrobe's columns show them; the items of each from the shipped catalog.
python3 - "$afterAssets/Resources/Velmora/Catalogs/BodyPanel.json" > "$out/run.txt" <<'PY'
import json, sys
cat = json.load(open(sys.argv[1]))
tags = {t["tagName"]: t for t in cat["tags"]}
def items(tag):
    layers = tags[tag]["layers"]
    return [i["itemId"] for i in cat["items"] if i["layerName"] in layers]
roots = [t["tagName"] for t in cat["tags"] if not t["parentTag"]]
print("wait 20 frames\nscreenshot OUT/launch.png\ntap @UI_CLOTH\nwait 40 frames")
n = 0
def show(tag):
    global n
    if not items(tag):
        return  # its key is hidden
    n += 1
    print(f"tap @{tag}\nwait 40 frames\nscreenshot OUT/grid-{n:02d}.png")
    print(f"tap @Plot_{items(tag)[min(1, len(items(tag)) - 1)]}\nwait 40 frames\nscreenshot OUT/worn-{n:02d}.png")
for root in roots:
    children = [t["tagName"] for t in cat["tags"] if t["parentTag"] == root]
    if not children:
        show(root)
        continue
    print(f"tap @{root}\nwait 90 frames")
    for c in children:
        show(c)
    print("tap @Back\nwait 90 frames")
print("screenshot OUT/last.png")
PY

run() { # binary assets folder
    local dir=$3
    sed "s|OUT/|$dir/|g" "$out/run.txt" > "$dir/run.txt"
    VELMORA_ASSETS=$2 "$1" --headless --seed 7 --data-dir "$dir/data" --cache-dir "$dir/cache" \
        --gallery-dir "$dir/gallery" --script "$dir/run.txt" > "$dir/log.txt" 2>&1
}
run "$before" "$beforeAssets" "$out/before"
run "$after" "$afterAssets" "$out/after"

count=0 bad=0
for f in "$out/before"/*.png; do
    name=$(basename "$f")
    count=$((count + 1))
    if ! cmp -s "$f" "$out/after/$name"; then
        echo "DIFFERS: $name"
        bad=$((bad + 1))
    fi
done
[ "$count" -gt 0 ] || { echo "FAIL: no pictures were taken (see $out/before/log.txt)"; exit 1; }
[ "$bad" -eq 0 ] || { echo "FAIL: $bad of $count pictures differ; in $out"; exit 1; }
echo "ok: $count pictures byte-identical; in $out"
