#!/usr/bin/env bash
# The benchmark command: installs what is missing, builds the benchmark and
# runs it under Wine on a private Xvfb display; the table goes to stdout.
# Extra arguments go to the program (--quick for a short run).
set -euo pipefail
source "$(dirname "$0")/configure.sh"
# Build output goes to stderr, so stdout holds the tables alone.
cmake --build "$build" -j "$(nproc)" --target skinor_bench >&2
source "$root/scripts/xvfb.sh"
source "$root/scripts/wine-env.sh" "$build/wineprefix"
cleanup() { wineserver -k 2>/dev/null || true; stop_xvfb; }
trap cleanup EXIT
wine "$build/bench/skinor_bench.exe" "$@"
