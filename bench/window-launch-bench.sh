#!/usr/bin/env bash
# Launch in a window, under a virtual display, against a bare SDL window (bench/bare/
# bare_sdl_window.cpp, one frame) in the same display and the same run: runs the two alternately,
# each in a fresh process (the game with an empty data folder and --frames 1), and reports for
# each the median time to the first frame shown (the window is mapped with its first frame; seen
# as the display's map event), to the process's end, and its peak resident memory, and the ratios.
#   bench/window-launch-bench.sh [BUILD_DIR] [RUNS]   (default build, 9 runs)
# VELMORA=path picks another game binary (say, an older build) and VELMORA_ASSETS its assets;
# SIZE=WxH the size of both windows (default 540x960).
set -euo pipefail
build=${1:-build}
runs=${2:-9}
size=${SIZE:-540x960}
game=${VELMORA:-$build/app/velmora}
bare=$build/bench/bare_sdl_window
[ -x "$game" ] && [ -x "$bare" ] || { echo "build $game and $bare first"; exit 2; }
command -v xvfb-run > /dev/null || { echo "window-launch-bench: needs xvfb-run"; exit 2; }
xvfb-run -a -s '-screen 0 1080x1920x24' python3 - "$game" "$bare" "$runs" "${size%x*}" "${size#*x}" <<'PY'
import ctypes, os, select, statistics, subprocess, sys, tempfile, time
game, bare, runs, width, height = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]

x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x.XFlush.argtypes = x.XPending.argtypes = x.XConnectionNumber.argtypes = [ctypes.c_void_p]
x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
display = x.XOpenDisplay(None)
if not display:
    sys.exit("window-launch-bench: no display")
SubstructureNotifyMask, MapNotify = 1 << 19, 19
x.XSelectInput(display, x.XDefaultRootWindow(display), SubstructureNotifyMask)
x.XFlush(display)
event = ctypes.create_string_buffer(192)

def mapped(p):
    """The time the process's window was mapped, or None when it ended without one."""
    while True:
        while x.XPending(display):
            x.XNextEvent(display, event)
            if int.from_bytes(event.raw[:4], "little") == MapNotify:
                return time.perf_counter()
        if p.poll() is not None:
            return None
        select.select([x.XConnectionNumber(display)], [], [], 0.05)

def measure(argv):
    while x.XPending(display):  # what the last run left
        x.XNextEvent(display, event)
    start = time.perf_counter()
    p = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shown = mapped(p)
    _, status, usage = os.wait4(p.pid, 0)
    ended = time.perf_counter()
    if status != 0 or shown is None:
        sys.exit(f"{argv[0]} failed ({status}) or showed no window")
    return shown - start, ended - start, usage.ru_maxrss / 1024.0  # s, s, MiB

results = {"game": [], "bare": []}
for i in range(runs):
    with tempfile.TemporaryDirectory() as d:
        argv = [game, "--width", width, "--height", height, "--frames", "1", "--data-dir", d + "/data",
                "--cache-dir", d + "/cache", "--gallery-dir", d + "/gallery"]
        results["game"].append(measure(argv))
    results["bare"].append(measure([bare, "0", width, height]))

def med(name, k):
    return statistics.median(r[k] for r in results[name])
for name in ("game", "bare"):
    print(f"{name}: first frame shown {med(name, 0) * 1000:.0f} ms, ended {med(name, 1) * 1000:.0f} ms, "
          f"{med(name, 2):.0f} MiB peak (median of {runs}; shown "
          f"{', '.join(f'{r[0] * 1000:.0f}' for r in results[name])} ms)")
print(f"ratio: {med('game', 0) / med('bare', 0):.1f}x to the first frame shown (goal: <= 4x), "
      f"{med('game', 1) / med('bare', 1):.1f}x to the end, {med('game', 2) / med('bare', 2):.2f}x memory")
PY
