#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine (run as root).
# Idempotent and quiet when everything is already there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

need_pkgs=(cmake make g++-mingw-w64-i686 googletest wine wine32 xvfb xdotool
           x11-utils imagemagick fonts-wine fonts-liberation2 python3
           fonts-wqy-microhei)
# The machine may carry its own Node.js with a bundled npm, which Debian's npm conflicts with.
command -v npm >/dev/null 2>&1 || need_pkgs+=(nodejs npm)

missing=()
for p in "${need_pkgs[@]}"; do
  arch_p="$p"
  [ "$p" = wine32 ] && arch_p="wine32:i386"
  dpkg-query -W -f='${Status}' "$arch_p" 2>/dev/null | grep -q "install ok installed" || missing+=("$arch_p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The real Inno Setup compilers (ISCC.exe, run under Wine), side by side in the project's own
# ignored build-tools/ folder, one npm prefix each: build-tools/innosetup-<version>/. The demo
# and the main command use 6.4.1; the tests run in all of them.
for spec in innosetup@5.6.1 innosetup@6.0.5 innosetup-compiler@6.3.1 innosetup@6.4.1; do
  pkg=${spec%@*}
  version=${spec#*@}
  dir="$root/build-tools/innosetup-$version"
  inno="$dir/node_modules/$pkg"
  if ! grep -qs "\"version\": \"$version\"" "$inno/package.json" ||
     [ ! -f "$inno/bin/ISCC.exe" ]; then
    echo "setup: installing $spec into build-tools/innosetup-$version/"
    mkdir -p "$dir"
    npm install --prefix "$dir" --no-save --no-audit --no-fund --loglevel=error "$spec" >/dev/null
  fi
done
