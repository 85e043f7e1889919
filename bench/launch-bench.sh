#!/usr/bin/env bash
# Launch to the first frame, headless, against a bare EGL process (bench/bare/bare_egl.cpp) in the
# same run: runs the two alternately, each in a fresh process with an empty data folder, and
# reports the median wall time and peak resident memory of each and their ratios.
#   bench/launch-bench.sh [BUILD_DIR] [RUNS]   (default build, 9 runs)
# VELMORA=path picks another game binary (say, an older build) and VELMORA_ASSETS its assets.
set -euo pipefail
build=${1:-build}
runs=${2:-9}
game=${VELMORA:-$build/app/velmora}
bare=$build/bench/bare_egl
[ -x "$game" ] && [ -x "$bare" ] || { echo "build $game and $bare first"; exit 2; }
python3 - "$game" "$bare" "$runs" <<'PY'
import os, statistics, subprocess, sys, tempfile, time
game, bare, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])

def measure(argv):
    start = time.perf_counter()
    p = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    took = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{argv[0]} failed ({status})")
    return took, usage.ru_maxrss / 1024.0  # MiB

results = {"game": [], "bare": []}
for i in range(runs):
    with tempfile.TemporaryDirectory() as d:
        argv = [game, "--headless", "--frames", "1", "--data-dir", d + "/data", "--cache-dir",
                d + "/cache", "--gallery-dir", d + "/gallery"]
        results["game"].append(measure(argv))
    results["bare"].append(measure([bare]))

def med(name, k):
    return statistics.median(r[k] for r in results[name])
for name in ("game", "bare"):
    print(f"{name}: {med(name, 0) * 1000:.0f} ms, {med(name, 1):.0f} MiB peak (median of {runs})")
print(f"ratio: {med('game', 0) / med('bare', 0):.1f}x time, {med('game', 1) / med('bare', 1):.2f}x memory"
      " (goal: <= 5x, <= 2.5x)")
PY
