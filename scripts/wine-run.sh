#!/usr/bin/env bash
# Runs a Windows program under Wine in a given prefix, on the X display in
# $DISPLAY or, without one, on a private Xvfb.
# usage: wine-run.sh PREFIX program.exe [args...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh" "$1"
shift
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" wine "$@"
fi
exec wine "$@"
