#!/usr/bin/env bash
# Runs a Windows program under Wine in a given prefix, on the X display in
# $DISPLAY or, without one, on a private Xvfb of its own (Xvfb picks a free
# display number itself, so runs in parallel never share one).
# usage: wine-run.sh PREFIX program.exe [args...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh" "$1"
shift
if [ -n "${DISPLAY:-}" ]; then
  exec wine "$@"
fi
source "$here/xvfb.sh"
wine "$@"
rc=$?
stop_xvfb
exit $rc
