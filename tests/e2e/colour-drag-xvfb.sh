#!/usr/bin/env bash
# The colour panel in the real window under a virtual display, driven by xdotool as a player
# would: open the wardrobe, the tops, put on the pink shirt, drag the hue knob to the middle of its
# bar; the program's last frame must show the shirt recoloured (green-blue, no longer pink).
#   tests/e2e/colour-drag-xvfb.sh build/app/velmora [out-folder]
# Window points are of the default 540 x 960 window. Exits 77 (skipped) without xvfb-run,
# xdotool or python3.
set -euo pipefail
exe=$(realpath "${1:?usage: colour-drag-xvfb.sh path/to/velmora [out-folder]}")
out=${2:-$(mktemp -d)}
mkdir -p "$out"

if [ "${VELMORA_INSIDE_XVFB:-}" != 1 ]; then
  for tool in xvfb-run xdotool python3; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  VELMORA_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1080x1920x24" "$0" "$exe" "$out"
fi

rm -rf "$out/data"
SDL_AUDIODRIVER=dummy "$exe" --data-dir "$out/data" --cache-dir "$out/cache" --gallery-dir "$out/gallery" \
  --screenshot "$out/screen.png" >"$out/log.txt" 2>&1 &
pid=$!
wid=$(timeout 20 xdotool search --sync --name '^Velmora$' | head -n 1)
sleep 4
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep 1.5; }
click 48 50   # the wardrobe key
click 40 393  # the tops
click 95 218  # the pink shirt
# The hue knob sits at the right end for pink; drag it to the middle of the bar.
xdotool mousemove --window "$wid" 420 841 mousedown 1
sleep 0.3
for x in 400 370 330 290 260 240; do xdotool mousemove --window "$wid" "$x" 841; sleep 0.05; done
xdotool mouseup 1
sleep 1
kill -TERM "$pid"
status=0
wait "$pid" || status=$?

cat "$out/log.txt"
[ "$status" -eq 0 ] || { echo "FAIL: velmora exited with $status"; exit 1; }
[ -s "$out/screen.png" ] || { echo "FAIL: no picture of the last frame"; exit 1; }
read -r r g b < <(python3 - "$out/screen.png" <<'PY'
import struct, sys, zlib
# A patch of the shirt's left chest (clear of its buttons), from the top-left of the 540 x 960 picture.
data = open(sys.argv[1], "rb").read()
pos, idat, width = 8, b"", 0
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b"IHDR":
        width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        channels = {2: 3, 6: 4}[colour]
    elif kind == b"IDAT":
        idat += body
    pos += 12 + n
raw, stride = zlib.decompress(idat), width * channels
rows, prev = [], bytearray(stride)
for y in range(height):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - channels] if i >= channels else 0
        up, c = prev[i], prev[i - channels] if i >= channels else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + up) & 255
        elif f == 3: line[i] = (line[i] + (a + up) // 2) & 255
        elif f == 4:
            p = a + up - c
            pa, pb, pc = abs(p - a), abs(p - up), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else up if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
px = rows[430][265 * channels:265 * channels + 3]
print(px[0], px[1], px[2])
PY
)
echo "shirt pixel: $r $g $b"
[ "$g" -gt $((r + 30)) ] || { echo "FAIL: the shirt was not recoloured by the drag"; exit 1; }
echo "ok: the drag recoloured the shirt; picture in $out/screen.png"
