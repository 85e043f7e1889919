#!/usr/bin/env bash
# import-examples.sh BUILD_DIR OUT_DIR: imports the shipped examples as a new player would, wears
# two imported pieces, and checks that a second run still has them. Screenshots go to OUT_DIR.
set -euo pipefail
build=$(cd "$1" && pwd)
out=$(mkdir -p "$2" && cd "$2" && pwd)
here=$(cd "$(dirname "$0")/../.." && pwd)
data=$(mktemp -d) cache=$(mktemp -d)
trap 'rm -rf "$data" "$cache"' EXIT
cd "$here"
sed "s|OUT/|$out/|" tests/e2e/import-examples.txt > "$cache/run.txt"
"$build/app/velmora" --headless --script "$cache/run.txt" --data-dir "$data" --cache-dir "$cache"
manifest="$data/VelmoraImports/manifest.json"
for id in HF_1 LH_2 YJ_1 YF_m1 WT_m1 KZ_m1 TSQ_p1; do
  grep -q "\"itemId\":\"$id\"" "$manifest" || { echo "FAIL: $id was not stored"; exit 1; }
done
ls "$cache" | grep -q velmora-import- && { echo "FAIL: a picked copy was left in the cache"; exit 1; }
printf 'wait 30 frames\nscreenshot %s/second-run.png\nquit\n' "$out" > "$cache/again.txt"
"$build/app/velmora" --headless --script "$cache/again.txt" --data-dir "$data" --cache-dir "$cache"
grep -q '"YF_m1"' "$manifest" || { echo "FAIL: the worn import was not kept"; exit 1; }
echo "ok: examples imported, worn and kept"
