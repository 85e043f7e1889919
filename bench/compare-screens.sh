#!/usr/bin/env bash
# Pictures that must not change when the way pictures are loaded changes: the dressed doll at the
# first frames, the grid of every wardrobe tag, and the doll after the first item of each tag is
# put on; then, in the curve tint style with each gradient (vertical and by lightness), the doll
# in items of several tags with colours dragged on the bars, and its exported PNG. Runs the same
# scripts with two builds (each with its own assets folder) and compares the screenshots and the
# exported pictures byte for byte.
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

# The tinted runs: a few items of different tags, the start colour and the end colour dragged on
# the hue and saturation bars, then an export.
python3 - "$afterAssets/Resources/Velmora/Catalogs/BodyPanel.json" > "$out/tinted.txt" <<'PY'
import json, sys
cat = json.load(open(sys.argv[1]))
tags = {t["tagName"]: t for t in cat["tags"]}
def first(tag):
    layers = tags[tag]["layers"]
    return [i["itemId"] for i in cat["items"] if i["layerName"] in layers][-1]
print("wait 20 frames\nscreenshot OUT/tinted-launch.png\ntap @UI_CLOTH\nwait 40 frames")
for n, tag in enumerate(["衣服", "裤子", "外套", "鞋子"], 1):
    print(f"tap @{tag}\nwait 40 frames\ntap @Plot_{first(tag)}\nwait 40 frames")
    print(f"drag {200 + 120 * n} 232 {500 + 90 * n} 232 0.4\nwait 20 frames")  # hue
    print(f"tap @渐变止\nwait 10 frames\ndrag 600 160 {260 + 100 * n} 160 0.4\nwait 20 frames")  # value
    print(f"screenshot OUT/tinted-worn-{n:02d}.png")
print("tap @ExportButton\nwait 60 frames\nsave doll\nwait 60 frames\nscreenshot OUT/tinted-last.png")
PY

run() { # binary assets folder
    local dir=$3
    sed "s|OUT/|$dir/|g" "$out/run.txt" > "$dir/run.txt"
    VELMORA_ASSETS=$2 "$1" --headless --seed 7 --data-dir "$dir/data" --cache-dir "$dir/cache" \
        --gallery-dir "$dir/gallery" --script "$dir/run.txt" > "$dir/log.txt" 2>&1
}
tinted() { # binary assets folder gradient-kind
    local dir=$3
    mkdir -p "$dir/data"
    # Curve tinting with the gradient, from a pink start to a blue end.
    printf '{\n  "Velmora.GradEnd": 3166432,\n  "Velmora.GradKind": %s,\n  "Velmora.GradStart": 15769776,\n  "Velmora.TintCurve": 1\n}\n' \
        "$4" > "$dir/data/settings.json"
    sed "s|OUT/|$dir/|g" "$out/tinted.txt" > "$dir/run.txt"
    VELMORA_ASSETS=$2 "$1" --headless --seed 7 --data-dir "$dir/data" --cache-dir "$dir/cache" \
        --gallery-dir "$dir/gallery" --script "$dir/run.txt" > "$dir/log.txt" 2>&1
    local n=0 f
    for f in "$dir/gallery"/*.png; do
        [ -e "$f" ] || continue
        n=$((n + 1))
        mv "$f" "$dir/export-$n.png"
    done
    # The two runs' shots lie beside the first run's, named by their gradient.
    for f in "$dir"/*.png; do mv "$f" "$dir/../$(basename "$dir")-$(basename "$f")"; done
}
run "$before" "$beforeAssets" "$out/before"
run "$after" "$afterAssets" "$out/after"
for kind in 2 1; do
    tinted "$before" "$beforeAssets" "$out/before/grad$kind" $kind
    tinted "$after" "$afterAssets" "$out/after/grad$kind" $kind
done
exports=$(ls "$out/before"/grad*-export-*.png 2>/dev/null | wc -l)
[ "$exports" -eq 2 ] || { echo "FAIL: the tinted runs exported $exports pictures, not 2 (see $out/before/grad2/log.txt)"; exit 1; }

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
