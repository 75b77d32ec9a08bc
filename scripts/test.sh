#!/usr/bin/env bash
# The test command: installs what is missing, builds everything and runs all
# tests under Wine on a private Xvfb display.
set -euo pipefail
source "$(dirname "$0")/configure.sh"
# One display for everything run under Wine, from the build's compilers to the tests.
source "$root/scripts/xvfb.sh"
trap stop_xvfb EXIT
cmake --build "$build" -j "$(nproc)"
source "$root/scripts/wine-env.sh" "$build/wineprefix"
cleanup() { wineserver -k 2>/dev/null || true; stop_xvfb; }
trap cleanup EXIT
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
