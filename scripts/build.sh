#!/usr/bin/env bash
# The main command: installs what is missing, builds Skinor.dll, the demo's pictures and the
# demo installer (with the real Inno Setup 6 compiler), then runs the demo on a virtual
# display: the pointer goes over Next and presses it, screenshots are saved, and the demo is
# closed with its Cancel button; and packs the release, Skinor-<version>.zip. Results go to out/.
set -euo pipefail
source "$(dirname "$0")/configure.sh"
# The picture tool and ISCC run under Wine while building; they get one display.
source "$root/scripts/xvfb.sh"
finish() { WINEPREFIX="$build/wineprefix" wineserver -w 2>/dev/null || true; stop_xvfb; }
trap finish EXIT
cmake --build "$build" -j "$(nproc)" --target Skinor skinor_pictures skinor_demo skinor_package
mkdir -p "$root/out"
rm -f "$root"/out/Skinor-*.zip
package=$(ls -t "$build"/Skinor-*.zip | head -n1)  # the newest, should an older version be left
cp "$build/Skinor.dll" "$build/examples/SkinorDemoSetup.exe" "$package" "$root/out/"
echo "built $root/out/Skinor.dll, $root/out/SkinorDemoSetup.exe and $root/out/${package##*/}"

rm -rf "$root/out/screenshots"
python3 "$root/tests/e2e/driver.py" demo --installer "$build/examples/SkinorDemoSetup.exe" \
    --prefix "$build/e2e-wineprefix-6.4.1" --workdir "$build/demo-run" \
    --pictures "$build/pictures" --repo "$root" --shots "$root/out/screenshots"
echo "screenshots in $root/out/screenshots"
