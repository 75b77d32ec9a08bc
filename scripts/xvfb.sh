# Sourced: starts a private Xvfb unless $DISPLAY is set; stop_xvfb ends it.
skinor_xvfb_pid=
if [ -z "${DISPLAY:-}" ]; then
  dfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dfile" >/dev/null 2>&1 &
  skinor_xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$dfile" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$dfile")"
  rm -f "$dfile"
fi
stop_xvfb() { [ -n "$skinor_xvfb_pid" ] && kill "$skinor_xvfb_pid" 2>/dev/null; true; }
