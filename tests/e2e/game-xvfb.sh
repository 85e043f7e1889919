# Sourced by the scripts that play the shipped game in the real window under a virtual display
# (540 x 960 window), whose arguments are EXE [OUT-FOLDER]: runs the script again under xvfb-run
# (exit 77 when xvfb-run, xdotool or python3 is missing), starts the game on a fresh data folder
# in $out (a new temporary folder unless one is given), and gives $pid, $wid, `click X Y`,
# `choose FILE` and `finish` (ends the game, prints its log, checks its exit status and the
# picture of its last frame, $out/screen.png).
exe=$(realpath "${1:?usage: $(basename "$0") path/to/velmora [out-folder]}")
here=$(cd "$(dirname "$0")" && pwd)
out=${2:-$(mktemp -d)}
mkdir -p "$out"

if [ "${VELMORA_INSIDE_XVFB:-}" != 1 ]; then
  for tool in xvfb-run xdotool python3; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  VELMORA_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1080x1920x24" "$0" "$exe" "$out"
fi

# A folder given again (CTest gives each script one in the build tree) starts fresh, so nothing of
# an earlier run can pass for this one.
rm -rf "$out/data" "$out/cache" "$out/gallery" "$out/files" "$out/screen.png" "$out/log.txt"
SDL_AUDIODRIVER=dummy "$exe" --width 540 --height 960 --data-dir "$out/data" --cache-dir "$out/cache" --gallery-dir "$out/gallery" \
  --screenshot "$out/screen.png" >"$out/log.txt" 2>&1 &
pid=$!
# The window shows once the game answers taps: no pause is needed before the first click.
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Velmora$' | head -n 1)

click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep 1.5; }

# Answers the desktop chooser (zenity) the game opened: types the file's path into it. xdotool
# types through the keyboard map, which has no CJK letters: give the file a plain name.
choose() {
  local chooser
  chooser=$(timeout 20 xdotool search --sync --onlyvisible --class zenity | head -n 1)
  xdotool windowactivate --sync "$chooser" 2>/dev/null || xdotool windowfocus --sync "$chooser"
  sleep 1
  xdotool key --window "$chooser" ctrl+l
  sleep 0.5
  xdotool type --window "$chooser" --delay 20 "$1"
  sleep 0.5
  xdotool key --window "$chooser" Return
}

finish() {
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  cat "$out/log.txt"
  [ "$status" -eq 0 ] || { echo "FAIL: velmora exited with $status"; exit 1; }
  [ -s "$out/screen.png" ] || { echo "FAIL: no picture of the last frame"; exit 1; }
}
