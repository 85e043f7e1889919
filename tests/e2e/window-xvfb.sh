#!/usr/bin/env bash
# The desktop window under a virtual display: it opens, an xdotool click on the fixture's button
# reaches the scene as a tap (the button's click is logged), a picture of the display shows the
# scene, and closing the program shuts it down in order (exit status 0).
#   tests/e2e/window-xvfb.sh build/app/velmora [out-folder]
# The picture is ImageMagick's grab of the display when `import` is there, else the program's own
# --screenshot of its last frame. Exits 77 (skipped) without xvfb-run or xdotool.
set -euo pipefail
exe=$(realpath "${1:?usage: window-xvfb.sh path/to/velmora [out-folder]}")
here=$(cd "$(dirname "$0")" && pwd)
out=${2:-$(mktemp -d)}
mkdir -p "$out"

if [ "${VELMORA_INSIDE_XVFB:-}" != 1 ]; then
  for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  VELMORA_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1080x1920x24" "$0" "$exe" "$out"
fi

rm -rf "$out/data" "$out/cache" "$out/gallery" "$out/screen.png" # a folder given again starts fresh
grab=(--screenshot "$out/screen.png")
command -v import >/dev/null && grab=()
SDL_AUDIODRIVER=dummy "$exe" --width 540 --height 960 --scene "$here/TapScene.json" --data-dir "$out/data" --cache-dir "$out/cache" \
  --gallery-dir "$out/gallery" "${grab[@]}" >"$out/log.txt" 2>&1 &
pid=$!
wid=$(timeout 20 xdotool search --sync --name '^Velmora$' | head -n 1)
sleep 1
# The window is 540 x 960: its centre is the button's.
xdotool mousemove --window "$wid" 270 480 click 1
sleep 1
[ ${#grab[@]} -eq 0 ] && import -window root "$out/screen.png"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?

cat "$out/log.txt"
[ "$status" -eq 0 ] || { echo "FAIL: velmora exited with $status"; exit 1; }
grep -q "clicked Canvas/Button" "$out/log.txt" || { echo "FAIL: the click did not reach the button"; exit 1; }
[ -s "$out/screen.png" ] || { echo "FAIL: no picture of the display"; exit 1; }
if [ ${#grab[@]} -eq 0 ] && command -v convert >/dev/null; then
  # The window sits in the middle of the 1080 x 1920 display: the button at its centre, the
  # scene's background below it, the bare display in the corner.
  read -r button background bare < <(convert "$out/screen.png" \
    -format '%[pixel:p{540,960}] %[pixel:p{540,1150}] %[pixel:p{20,20}]\n' info:)
  if [ "$button" = "$background" ] || [ "$background" = "$bare" ]; then
    echo "FAIL: the picture does not show the scene ($button $background $bare)"; exit 1
  fi
fi
echo "ok: the click reached the scene; picture of the display in $out/screen.png"
