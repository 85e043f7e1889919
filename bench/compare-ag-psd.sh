#!/usr/bin/env bash
# compare-ag-psd.sh [FILE...]: times our reader (psd_bench) and the npm package ag-psd (readPsd
# with image data, no composite, no thumbnail) on the same files and prints both throughputs, for
# our reader reading layer after layer into one buffer and keeping every layer (--keep, as ag-psd
# does), then the ratio per file, slowest first. Both sides are timed twice the same way: with the
# file opened and read inside the time (fs.readFileSync there, open and read here), and on bytes
# read before the clock starts (--memory). ag-psd reads every file once before any is timed, so
# that its compiler has warmed up on every path; ours reads each file once before timing it.
# Without files it uses the in-scope files of ../shared/corpus/psd (VELMORA_CORPUS) plus five
# generated files, and compares again on those alone: two large ones with full-canvas layers, a
# 2048 x 2048 one of 60 garment-sized layers, and two 640 x 480 photographs in PackBits, one
# mostly long literals, one of short literals and repeats in turn.
# ag-psd goes into a temporary folder; it is never a dependency of the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${VELMORA_BUILD_DIR:-$root/build}/bench/psd_bench
runs=${RUNS:-7}
[ -x "$bench" ] || { echo "build psd_bench first (cmake --build build --target psd_bench)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm init -y >/dev/null && npm install --silent --no-audit --no-fund ag-psd >/dev/null)

files=("$@")
large=()
if [ ${#files[@]} -eq 0 ]; then
  corpus=${VELMORA_CORPUS:-$root/../shared/corpus}/psd
  if [ -f "$corpus/INDEX.tsv" ]; then
    while IFS= read -r f; do files+=("$corpus/$f"); done < <(awk -F'\t' \
      'NR > 1 && $5 == 1 && $7 == 8 && $8 == "rgb" && $15 == "n" { print $1 "/" $2 }' "$corpus/INDEX.tsv")
  fi
  # Two large files with full-canvas layers: 2400 x 2400, eight RLE layers of one soft shape
  # each (mostly transparent); 4000 x 3000, six layers painted edge to edge (46 MiB of RGBA each).
  (cd "$work" && node - <<'EOF'
const { writePsdBuffer } = require('ag-psd');
const fs = require('fs');
let seed = 1;
const rand = () => (seed = (seed * 1103515245 + 12345) & 0x7fffffff) / 0x7fffffff;
const write = (file, w, h, count, paint) => {
  const layers = [];
  for (let k = 0; k < count; k++) {
    const data = new Uint8ClampedArray(w * h * 4);
    paint(data, k);
    layers.push({ name: `图层 ${k + 1}`, top: 0, left: 0, imageData: { width: w, height: h, data } });
  }
  fs.writeFileSync(file, writePsdBuffer({ width: w, height: h, children: layers }, { generateThumbnail: false }));
};
write('large.psd', 2400, 2400, 8, (data, k) => {
  const w = 2400, h = 2400, cx = rand() * w, cy = rand() * h, r = 300 + rand() * 600;
  for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) {
    const i = (y * w + x) * 4, d = Math.hypot(x - cx, y - cy);
    if (d > r) continue;
    data[i] = (x * (k + 1)) & 255; data[i + 1] = (y >> 2) & 255; data[i + 2] = k * 30;
    data[i + 3] = d > r - 40 ? Math.floor(rand() * 255) : 255;
  }
});
write('full.psd', 4000, 3000, 6, (data, k) => {
  const w = 4000, h = 3000, cx = rand() * w, cy = rand() * h, r = 800 + rand() * 1200;
  for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) {
    const i = (y * w + x) * 4, d = Math.hypot(x - cx, y - cy);
    data[i] = (x >> 3) & 255; data[i + 1] = (y >> 3) & 255; data[i + 2] = k * 40;
    data[i + 3] = d < r ? 255 : (d < r + 200 ? 255 - ((d - r) * 1.27 | 0) : 0);
  }
});
// 2048 x 2048, 60 layers: soft shapes of 300-700 pixels a side, every other one a line, spread
// over the canvas (the shapes of import_bench's grouped file).
{
  const layers = [];
  for (let n = 0; n < 60; n++) {
    const line = n % 2 === 1, side = 300 + (n * 37) % 400, data = new Uint8ClampedArray(side * side * 4);
    for (let j = 0; j < side; j++) for (let i = 0; i < side; i++) {
      const dx = (i - side / 2) / (side / 2), dy = (j - side / 2) / (side / 2), r = dx * dx + dy * dy;
      if (line ? !(r > 0.8 && r < 0.9) : !(r < 0.8)) continue;
      const p = (j * side + i) * 4;
      data[p] = (n * 37 + i) & 255; data[p + 1] = (n * 11 + j) & 255; data[p + 2] = 200;
      data[p + 3] = line ? 255 : 160 + (i * j) % 90;
    }
    layers.push({ name: `图层 ${n + 1}`, left: (n * 131) % 1500, top: (n * 89) % 1500,
                  imageData: { width: side, height: side, data } });
  }
  fs.writeFileSync('layers60.psd', writePsdBuffer({ width: 2048, height: 2048, children: layers },
                                                  { generateThumbnail: false }));
}
// 640 x 480, four full-canvas layers of fine noise over gradients, as a photograph gives: nearly
// every run is a literal, most of them long.
write('literal640.psd', 640, 480, 4, (data, k) => {
  const w = 640, h = 480;
  for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) {
    const i = (y * w + x) * 4, n = rand() * 24 | 0;
    data[i] = (x * 255 / w + n + k * 20) & 255; data[i + 1] = (y * 255 / h + n) & 255;
    data[i + 2] = ((x + y) * 128 / w + (rand() * 24 | 0)) & 255;
    data[i + 3] = k === 0 || rand() < 0.9 ? 255 : 200 + (rand() * 55 | 0);
  }
});
// The same size where each byte repeats the one before half of the time: short literals and short
// repeats in turn, the most runs per byte.
write('short640.psd', 640, 480, 4, (data) => {
  const w = 640, h = 480, v = [0, 0, 0, 0];
  for (let i = 0; i < w * h * 4; i += 4) for (let c = 0; c < 4; c++) {
    if (rand() < 0.5) v[c] = rand() * 256 | 0;
    data[i + c] = c === 3 ? 128 + (v[c] >> 1) : v[c];
  }
});
EOF
  )
  large=("$work/large.psd" "$work/full.psd" "$work/layers60.psd" "$work/literal640.psd" "$work/short640.psd")
  files+=("${large[@]}")
fi

cat > "$work/time-ag-psd.js" <<'EOF'
const { readPsd, initializeCanvas } = require('ag-psd');
const fs = require('fs');
// Without a canvas package ag-psd needs to be told how to make image data; no canvas is used.
initializeCanvas(() => { throw new Error('no canvas'); },
                 (w, h) => ({ width: w, height: h, data: new Uint8ClampedArray(w * h * 4), colorSpace: 'srgb' }));
const runs = Number(process.env.RUNS || 7);
const fromMemory = process.env.MEMORY === '1';
const options = { useImageData: true, skipCompositeImageData: true, skipThumbnail: true };
let total = 0, bytes = 0, ok = [], decoded = 0, each = [];
// Counts the decoded RGBA bytes once per file, so that both readers are seen doing the same work.
const check = (psd) => {
  const walk = (layers) => { for (const l of layers || []) { walk(l.children); if (l.imageData) decoded += l.imageData.data.length; } };
  walk(psd.children);
};
// Warm-up: every file once before any is timed.
for (const file of process.argv.slice(2)) {
  try { readPsd(fs.readFileSync(file), options); } catch (e) { }
}
for (const file of process.argv.slice(2)) {
  const times = [];
  try {
    const held = fromMemory ? fs.readFileSync(file) : null;
    for (let r = 0; r <= runs; r++) {
      const start = process.hrtime.bigint();
      const psd = readPsd(held || fs.readFileSync(file), options);
      if (r === 0) check(psd);
      if (r > 0) times.push(Number(process.hrtime.bigint() - start) / 1e9); // run 0 warms up
    }
  } catch (e) {
    console.error(`ag-psd refused ${file}: ${e.message}`);
    continue;
  }
  times.sort((a, b) => a - b);
  total += times[times.length >> 1];
  each.push(`${file}\t${times[times.length >> 1] * 1000}`);
  bytes += fs.statSync(file).size;
  ok.push(file);
}
fs.writeFileSync(process.env.OK_LIST, ok.join('\n') + '\n');
fs.writeFileSync(process.env.EACH_LIST, each.join('\n') + '\n');
const mib = 1024 * 1024;
console.log(`ag-psd: ${ok.length} files, ${(bytes / mib).toFixed(1)} MiB, decoded ${(decoded / mib).toFixed(1)} MiB, ` +
            `sum of medians ${(total * 1000).toFixed(1)} ms, ` +
            `throughput ${(bytes / mib / total).toFixed(1)} MiB/s of file`);
EOF

# compare LABEL FILE...: for the file read inside the time and then before it, ag-psd, then
# psd_bench on the files ag-psd read, one buffer and keeping every layer, then the ratios: overall,
# and per file for the five slowest (SLOWEST=N shows N).
compare() {
  local label=$1 source
  shift
  for source in file memory; do
    compare_from "$label, $([ $source = file ] && echo "file read in the time" || echo "from memory")" "$source" "$@"
  done
}
compare_from() {
  local label=$1 source=$2 ag ours ag_rate our_rate mode
  shift 2
  echo "== $label: ag-psd"
  ag=$(cd "$work" && MEMORY=$([ "$source" = memory ] && echo 1 || echo 0) OK_LIST="$work/ok.txt" \
       EACH_LIST="$work/ag-each.tsv" RUNS=$runs node time-ag-psd.js "$@" 2> "$work/ag-errors.txt")
  echo "$ag"
  [ -s "$work/ag-errors.txt" ] && sed 's/^/  /' "$work/ag-errors.txt" | head -20
  mapfile -t same < "$work/ok.txt"
  ag_rate=$(echo "$ag" | sed -n 's/.*throughput \([0-9.]*\) MiB\/s.*/\1/p')
  for mode in one keep; do
    echo "== $label: psd_bench on the same files, $([ $mode = one ] && echo "one buffer" || echo "every layer kept")"
    "$bench" --runs "$runs" $([ $mode = keep ] && echo --keep) $([ "$source" = memory ] && echo --memory) \
      "${same[@]}" > "$work/ours.txt"
    ours=$(tail -3 "$work/ours.txt")
    echo "$ours"
    our_rate=$(echo "$ours" | sed -n 's/^throughput: \([0-9.]*\) MiB\/s of file.*/\1/p')
    echo "== $label, $mode: ours $our_rate MiB/s / ag-psd $ag_rate MiB/s = $(awk -v a="$our_rate" -v b="$ag_rate" 'BEGIN { printf "%.1fx", a / b }')"
    # Per file, ag-psd's median time over ours: the five lowest.
    awk -F'\t' 'NR == FNR { ag[$1] = $2; next } ($1 in ag) && $2 > 0 {
        printf "   %6.1fx  ag-psd %10.4f ms, ours %9.4f ms  %s\n", ag[$1] / $2, ag[$1], $2, $1 }' \
      "$work/ag-each.tsv" <(awk 'NF == 5 && $2 ~ /^[0-9]+$/ { print $1 "\t" $5 }' "$work/ours.txt") |
      sort -n | head -"${SLOWEST:-5}"
  done
}

compare "all files" "${files[@]}"
if [ ${#large[@]} -gt 0 ]; then
  echo
  compare "generated files" "${large[@]}"
fi
