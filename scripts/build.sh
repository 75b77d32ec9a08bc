#!/usr/bin/env bash
# The main command: installs what is missing, builds Skinor.dll, the demo's pictures and the
# demo installer (with the real Inno Setup 6 compiler), then runs the demo on a virtual
# display: the pointer goes over Next and presses it, screenshots are saved, and the demo is
# closed with its Cancel button. Results go to out/.
set -euo pipefail
source "$(dirname "$0")/configure.sh"
# The picture tool and ISCC run under Wine while building; they get one display.
source "$root/scripts/xvfb.sh"
finish() { WINEPREFIX="$build/wineprefix" wineserver -w 2>/dev/null || true; stop_xvfb; }
trap finish EXIT
cmake --build "$build" -j "$(nproc)" --target Skinor skinor_pictures skinor_demo
mkdir -p "$root/out"
cp "$build/Skinor.dll" "$build/examples/SkinorDemoSetup.exe" "$root/out/"
echo "built $root/out/Skinor.dll and $root/out/SkinorDemoSetup.exe"

rm -rf "$root/out/screenshots"
python3 "$root/tests/e2e/driver.py" demo --installer "$build/examples/SkinorDemoSetup.exe" \
    --prefix "$build/e2e-wineprefix" --workdir "$build/demo-run" \
    --pictures "$build/pictures" --repo "$root" --shots "$root/out/screenshots"
echo "screenshots in $root/out/screenshots"
