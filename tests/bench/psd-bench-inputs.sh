#!/usr/bin/env bash
# psd_bench on what is not a PSD file: a missing path, a folder and a FIFO are each reported
# refused (no abort, no hang), and a tiny file's memory is judged by its growth over the
# program's baseline, so it stays within its budget.
#   tests/bench/psd-bench-inputs.sh build/bench/psd_bench
set -euo pipefail
bench=$(realpath "${1:?usage: psd-bench-inputs.sh path/to/psd_bench}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkfifo "$work/fifo"
mkdir "$work/folder"
# 8-bit RGB, 16 x 16, no layers.
printf '8BPS\000\001\000\000\000\000\000\000\000\003\000\000\000\020\000\000\000\020\000\010\000\003' > "$work/tiny.psd"
printf '\000\000\000\000\000\000\000\000\000\000\000\000' >> "$work/tiny.psd"

fail=0
check() { # what, expected status, pattern, args...
  local what=$1 want=$2 pattern=$3 status=0
  shift 3
  timeout 20 "$bench" --runs 1 "$@" > "$work/out.txt" 2>&1 || status=$?
  if [ "$status" != "$want" ] || ! grep -q -- "$pattern" "$work/out.txt"; then
    echo "FAIL $what: status $status (want $want), no \"$pattern\" in:"; sed 's/^/  /' "$work/out.txt"; fail=1
  else
    echo "ok   $what"
  fi
}
check "missing file" 1 "refused: 打不开文件：文件不存在。" "$work/absent.psd"
check "folder" 1 "refused: 打不开文件：这是一个文件夹，不是文件。" "$work/folder"
check "FIFO" 1 "refused: 打不开文件：不是普通文件。" "$work/fifo"
check "tiny file" 0 "within budget" "$work/tiny.psd"
check "refused among good ones" 0 "files 2 (refused 1)" "$work/tiny.psd" "$work/absent.psd"
exit $fail
