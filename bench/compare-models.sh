#!/usr/bin/env bash
# Pictures, outfits and stored settings that must not change when the game's state changes owner:
# dress and tint, the random key, the random settings page with its lines toggled (links, colours,
# gradient, lock, tint mode), tinting again under those rules, the save key, and a second start
# that reads it all back; then, in a data folder of its own, the imported store: a layered file and
# a picture imported, one piece worn and one deleted, the suitcase saved, emptied and opened again,
# and a second start. Runs the same seeded scripts with two builds and compares every screenshot,
# outfit dump and stored file byte for byte (the suitcase's own folder is named at random, so it
# is left out; what it put back in the store is compared).
#   bench/compare-models.sh BEFORE_VELMORA AFTER_VELMORA [OUT]
# Exits 1 when a file differs, naming it.
set -euo pipefail
[ $# -ge 2 ] || { sed -n 2,7p "$0"; exit 2; }
before=$1 after=$2
out=${3:-$(mktemp -d)}
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out/before" "$out/after"

# Points are screen units (1080 x 1920, origin bottom-left); the hue bar runs along y = 238.
cat > "$out/first.txt" <<'EOF'
wait 30 frames
tap Canvas/TopBar/UI_CLOTH
wait 0.6
tap @衣服
wait 0.6
tap @Plot_YF_2
wait 0.6
screenshot OUT/01-worn.png
drag 840 238 480 238 0.5
wait 0.5
screenshot OUT/02-tinted.png
outfit OUT/02-tinted.json
tap Canvas/Button/RandomButton
wait 0.4
screenshot OUT/03-random.png
outfit OUT/03-random.json
tap Canvas/TopBar/ButtonSettings
wait 0.5
screenshot OUT/04-settings.png
tap @rs-circle:ColorChangeSettings1
tap @rs-circle:ColorChangeSettings3
tap @rs-circle:randomColor1
tap @rs-circle:randomPart0
tap @rs-circle:颜色渐变
wait 0.3
tap @rs-circle:锁定渐变色（随机时用渐变起止色）
wait 0.3
screenshot OUT/05-toggled.png
tap Canvas/Pad/CloseButton
wait 0.5
tap Canvas/Button/RandomButton
wait 0.4
screenshot OUT/06-random-locked.png
outfit OUT/06-random-locked.json
tap @裤子
wait 0.6
tap @Plot_KZ_2
wait 0.6
drag 600 238 300 238 0.5
wait 0.5
screenshot OUT/07-linked-tint.png
outfit OUT/07-linked-tint.json
tap Canvas/TopBar/ButtonSettings
wait 0.5
tap @rs-circle:锁定渐变色（随机时用渐变起止色）
tap @rs-circle:明暗渐变
tap @rs-circle:曲线变色
tap @rs-circle:色系保持一致
wait 0.3
screenshot OUT/08-toggled-again.png
tap Canvas/Pad/CloseButton
wait 0.5
tap Canvas/Button/RandomButton
wait 0.4
tap Canvas/Button/RandomButton
wait 0.4
screenshot OUT/09-random-curve.png
outfit OUT/09-random-curve.json
tap Canvas/Button/SaveButton
wait 0.6
screenshot OUT/10-saved.png
EOF
cat > "$out/second.txt" <<'EOF'
wait 30 frames
screenshot OUT/11-restart.png
outfit OUT/11-restart.json
tap Canvas/TopBar/UI_CLOTH
wait 0.6
tap Canvas/Button/RandomButton
wait 0.4
screenshot OUT/12-restart-random.png
outfit OUT/12-restart-random.json
tap Canvas/TopBar/ButtonSettings
wait 0.5
screenshot OUT/13-restart-settings.png
EOF

cat > "$out/store.txt" <<'EOF'
wait 30 frames
tap Canvas/TopBar/ButtonInput
wait 5 frames
tap Canvas/Pad/InputPad/SelectPad/InputCategory (1)
wait 3 frames
tap Canvas/Pad/InputPad/SelectPad/InputCategory
wait 3 frames
pick HERE/examples/import/分组示例.psd
tap Canvas/Pad/InputPad/sure
wait 90 frames
screenshot OUT/21-grouped.png
tap Canvas/Pad/InputPad/cancel
wait 3 frames
tap Canvas/Pad/InputPad/SelectPad/InputCategory (2)
wait 3 frames
tap Canvas/Pad/InputPad/PageRoot/其它饰品
wait 3 frames
tap Canvas/Pad/InputPad/PageOther/头饰
wait 3 frames
pick HERE/examples/import/发卡.png
tap Canvas/Pad/InputPad/sure
wait 20 frames
screenshot OUT/22-picture.png
tap Canvas/Pad/CloseButton
wait 0.4
tap Canvas/TopBar/UI_CLOTH
wait 0.6
tap Canvas/Maleta/TagA/衣服
wait 0.4
tap Canvas/Maleta/Scroll/Content/Plot_YF_m1
wait 0.4
tap Canvas/Maleta/TagA/外套
wait 0.4
hold Canvas/Maleta/Scroll/Content/Plot_WT_m1 1.6
wait 0.2
tap Canvas/Maleta/Scroll/Content/Plot_WT_m1/delete
wait 0.8
screenshot OUT/23-deleted.png
outfit OUT/23-deleted.json
tap Canvas/TopBar/ButtonMaleta
wait 0.4
tap Canvas/Pad/SaveMaleta/Page1/SaveNow
wait 1
tap Canvas/Pad/SaveMaleta/Page1/ClearMaleta
wait 0.4
screenshot OUT/24-cleared.png
tap Canvas/Pad/SaveMaleta/Page1/PreMaleta
wait 0.4
tap 256 1380
wait 0.2
tap Canvas/Pad/SaveMaleta/Page2/open
wait 0.8
screenshot OUT/25-opened.png
outfit OUT/25-opened.json
EOF
cat > "$out/store-again.txt" <<'EOF'
wait 30 frames
screenshot OUT/26-store-restart.png
outfit OUT/26-store-restart.json
tap Canvas/TopBar/UI_CLOTH
wait 0.6
tap Canvas/Maleta/TagA/其它饰品
wait 0.6
screenshot OUT/27-store-restart-wardrobe.png
EOF

run() { # binary folder
    local dir=$2 data
    for part in first second store store-again; do
        data=data
        case $part in store*) data=store-data ;; esac
        sed "s|OUT/|$dir/|g; s|HERE/|$here/|g" "$out/$part.txt" > "$dir/$part.txt"
        "$1" --headless --seed 11 --data-dir "$dir/$data" --cache-dir "$dir/cache" \
            --gallery-dir "$dir/gallery" --script "$dir/$part.txt" > "$dir/$part-log.txt" 2>&1 ||
            { echo "FAIL: $1 $part run (see $dir/$part-log.txt)"; exit 1; }
    done
}
run "$before" "$out/before"
run "$after" "$out/after"

count=0 bad=0
while IFS= read -r f; do
    rel=${f#"$out/before/"}
    count=$((count + 1))
    if ! cmp -s "$f" "$out/after/$rel"; then
        echo "DIFFERS: $rel"
        bad=$((bad + 1))
    fi
done < <(find "$out/before" -type f \( -name '*.png' -o -name '*.json' -o -path '*/data/*' -o -path '*/store-data/*' \) \
    -not -path '*/VelmoraMaletas/*' | sort)
[ "$count" -gt 10 ] || { echo "FAIL: too few files were written (see $out/before/*-log.txt)"; exit 1; }
[ "$bad" -eq 0 ] || { echo "FAIL: $bad of $count files differ; in $out"; exit 1; }
echo "ok: $count files byte-identical; in $out"
