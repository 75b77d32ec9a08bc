#!/usr/bin/env bash
# The main command: installs what is missing and builds Skinor.dll into out/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build=${SKINOR_BUILD:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target Skinor
mkdir -p "$root/out"
cp "$build/Skinor.dll" "$root/out/"
echo "built $root/out/Skinor.dll"
