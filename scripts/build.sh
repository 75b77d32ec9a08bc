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
cmake --build "$build" -j "$(nproc)" --target Skinor skinor_pictures skinor_demo skinor_about \
    skinor_minimal skinor_dark skinor_package skinor-probe
mkdir -p "$root/out"
rm -f "$root"/out/Skinor-*.zip
package=$(ls -t "$build"/Skinor-*.zip | head -n1)  # the newest, should an older version be left
cp "$build/Skinor.dll" "$build"/examples/Skinor*Setup.exe "$package" "$root/out/"
echo "built $root/out/Skinor.dll, the examples' installers (SkinorDemoSetup.exe," \
     "SkinorAboutSetup.exe, SkinorMinimalSetup.exe, SkinorDarkSetup.exe) and" \
     "$root/out/${package##*/}"

rm -rf "$root/out/screenshots"
python3 "$root/tests/e2e/driver.py" demo --installer "$build/examples/SkinorDemoSetup.exe" \
    --prefix "$build/e2e-wineprefix-6.4.1" --workdir "$build/demo-run" \
    --pictures "$build/pictures" --repo "$root" --probe "$build/tests/e2e/skinor-probe.exe" \
    --shots "$root/out/screenshots"
# The second example (its About form, its progress bar), and both at high dpi: each dpi is a
# setting of its own Wine prefix, so these run side by side.
pids=()
for dpi in 96 144; do
  python3 "$root/tests/e2e/driver.py" about --installer "$build/examples/SkinorAboutSetup.exe" \
      --prefix "$build/e2e-prefix-about_$dpi" --workdir "$build/about-run-$dpi" --dpi "$dpi" \
      --setup-arg=/pause=600 --setup-arg=/fade=1000 --pictures "$build/pictures" \
      --repo "$root" --probe "$build/tests/e2e/skinor-probe.exe" \
      --shots "$root/out/screenshots/about-$dpi" > "$build/about-run-$dpi.log" 2>&1 & pids+=($!)
done
for dpi in 96 144; do
  python3 "$root/tests/e2e/driver.py" minimal --installer "$build/examples/SkinorMinimalSetup.exe" \
      --probe "$build/tests/e2e/skinor-probe.exe" \
      --prefix "$build/e2e-prefix-minimal_$dpi" --workdir "$build/minimal-run-$dpi" --dpi "$dpi" \
      --pictures "$build/pictures" --repo "$root" --shots "$root/out/screenshots" \
      > "$build/minimal-run-$dpi.log" 2>&1 & pids+=($!)
done
for dpi in 120 144 192; do
  python3 "$root/tests/e2e/driver.py" demo_dpi --installer "$build/examples/SkinorDemoSetup.exe" \
      --probe "$build/tests/e2e/skinor-probe.exe" \
      --prefix "$build/e2e-prefix-demo_$dpi" --workdir "$build/demo-run-$dpi" --dpi "$dpi" \
      --screen 1600x1200 --pictures "$build/pictures" --repo "$root" \
      --shots "$root/out/screenshots" > "$build/demo-run-$dpi.log" 2>&1 & pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
tail -qn 1 "$build"/about-run-*.log "$build"/minimal-run-*.log "$build"/demo-run-1*.log
# Then the third example in its dark set at 96 and 144 dpi, in its light set, and in German:
# one prefix, whose app theme and dpi each run sets, one run after the other.
(
  for run in dark:96 dark:144 light:96 dark:96:german; do
    IFS=: read -r theme dpi lang <<< "$run"
    more=(); tag="$theme-$dpi"
    if [ -n "$lang" ]; then more=(--setup-arg=/LANG=$lang); tag="$tag-$lang"; fi
    python3 "$root/tests/e2e/driver.py" dark_example --probe "$build/tests/e2e/skinor-probe.exe" \
        --installer "$build/examples/SkinorDarkSetup.exe" --prefix "$build/e2e-prefix-dark" \
        --workdir "$build/dark-run-$tag" --dpi "$dpi" --app-theme "$theme" --theme "$theme" \
        --screen 1600x1200 --setup-arg=/pause=600 "${more[@]}" --pictures "$build/pictures" \
        --repo "$root" --shots "$root/out/screenshots/dark" || exit 1
  done
) > "$build/dark-run.log" 2>&1 || failed=1
tail -n 1 "$build/dark-run.log"
[ "$failed" = 0 ] || { echo "a run failed: see $build/*-run*.log" >&2; exit 1; }
echo "screenshots in $root/out/screenshots"
