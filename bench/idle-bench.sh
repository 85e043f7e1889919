#!/usr/bin/env bash
# The game left alone in a window under a virtual display, against a bare SDL window
# (bench/bare/bare_sdl_window.cpp) in the same display and the same run: each runs SECONDS after
# a settling time, alternately, ROUNDS times; reports the CPU each used (user + system, share of
# one core, from /proc) and the ratio of the medians.
#   bench/idle-bench.sh [BUILD_DIR] [SECONDS] [ROUNDS]   (default build, 5 s, 3 rounds)
# VELMORA=path picks another game binary (say, an older build) and VELMORA_ASSETS its assets;
# SIZE=WxH the size of both windows (default 540x960).
set -euo pipefail
build=${1:-build}
seconds=${2:-5}
rounds=${3:-3}
size=${SIZE:-540x960}
game=${VELMORA:-$build/app/velmora}
bare=$build/bench/bare_sdl_window
[ -x "$game" ] && [ -x "$bare" ] || { echo "build $game and $bare first"; exit 2; }
command -v xvfb-run > /dev/null || { echo "idle-bench: needs xvfb-run"; exit 2; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
xvfb-run -a -s '-screen 0 1080x1920x24' python3 - "$game" "$bare" "$seconds" "$rounds" "$data" "${size%x*}" "${size#*x}" <<'PY'
import os, statistics, subprocess, sys, time
game, bare, seconds, rounds, data = sys.argv[1], sys.argv[2], float(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
width, height = sys.argv[6], sys.argv[7]
tick = os.sysconf("SC_CLK_TCK")

def cpu(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / tick  # utime + stime

def measure(argv, settle=4.0):
    p = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(settle)  # launch and first frames out of the way
        c0, t0 = cpu(p.pid), time.monotonic()
        time.sleep(seconds)
        c1, t1 = cpu(p.pid), time.monotonic()
        if p.poll() is not None:
            sys.exit(f"{argv[0]} ended early ({p.returncode})")
        return (c1 - c0) / (t1 - t0) * 100
    finally:
        p.terminate()
        p.wait()

results = {"game": [], "bare": []}
for i in range(rounds):
    d = f"{data}/{i}"
    results["game"].append(measure([game, "--width", width, "--height", height, "--data-dir", d + "/data",
                                    "--cache-dir", d + "/cache", "--gallery-dir", d + "/gallery"]))
    results["bare"].append(measure([bare, "-1", width, height]))
for name in ("game", "bare"):
    print(f"{name}: {statistics.median(results[name]):.1f} % of a core idle "
          f"({', '.join(f'{v:.1f}' for v in results[name])})")
print(f"ratio: {statistics.median(results['game']) / statistics.median(results['bare']):.2f}x (goal: <= 3x)")
PY
