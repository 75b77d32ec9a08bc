#!/usr/bin/env bash
# Runs the stress driver long: many seeds, each in its own process, on a
# private Xvfb display and Wine prefix. Prints the seed of every failure with
# the command that replays it, and a summary line.
# usage: scripts/stress.sh [--seeds N] [--first S] [--cycles N] [--steps N] [--soak N]
set -euo pipefail
seeds=20 first=1 cycles=24 steps=250 soak=0
while [ $# -gt 0 ]; do
  case $1 in
    --seeds) seeds=$2; shift 2 ;;
    --first) first=$2; shift 2 ;;
    --cycles) cycles=$2; shift 2 ;;
    --steps) steps=$2; shift 2 ;;
    --soak) soak=$2; shift 2 ;;
    *) echo "usage: $0 [--seeds N] [--first S] [--cycles N] [--steps N] [--soak N]" >&2; exit 2 ;;
  esac
done
source "$(dirname "$0")/configure.sh"
cmake --build "$build" --target stress_tests -j "$(nproc)" >/dev/null
source "$root/scripts/xvfb.sh"
source "$root/scripts/wine-env.sh" "$build/wineprefix"
cleanup() { wineserver -k 2>/dev/null || true; stop_xvfb; }
trap cleanup EXIT
cd "$build/tests"
log=$(mktemp)
failed=()
start=$(date +%s)
for ((seed = first; seed < first + seeds; seed++)); do
  rc=0
  timeout 900 wine stress_tests.exe --seed "$seed" --cycles "$cycles" --steps "$steps" \
    --soak "$soak" --quiet >"$log" 2>&1 || rc=$?
  if [ "$rc" -ne 0 ] || ! grep -q '^PASS' "$log"; then
    failed+=("$seed")
    echo "seed $seed FAILED (exit $rc):"
    grep -E '^(FAIL|CRASH|HANG|replay)' "$log" || tail -n 20 "$log"
  else
    grep '^PASS' "$log"
  fi
done
rm -f "$log"
elapsed=$(( $(date +%s) - start ))
echo "seeds $first..$((first + seeds - 1)): $seeds runs of $cycles cycles x $steps steps" \
     "($((seeds * cycles * steps)) random steps), ${elapsed}s, ${#failed[@]} failed${failed:+: ${failed[*]}}"
[ ${#failed[@]} -eq 0 ]
