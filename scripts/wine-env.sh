# Sourced: prepares the Wine prefix given as $1 (made once, reused) and exports
# what every Wine run of this project needs.
prefix=$1
export WINEPREFIX="$prefix"
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
# Keeps prefix creation from asking for Mono and Gecko.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
if [ ! -f "$prefix/.skinor-ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/.skinor-ready" ]; then
      wineboot -i >/dev/null 2>&1
      # Without a window manager, Wine waits 2 s on every hide or destroy of a
      # managed window; unmanaged windows need none.
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
      # A crash ends the program with an error instead of opening a dialog.
      wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
      wineserver -w
      touch "$prefix/.skinor-ready"
    fi
  ) 9>"$prefix.lock"
fi
