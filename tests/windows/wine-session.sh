# Sourced by the scripts that run Windows programs under Wine: one fresh
# prefix and one Xvfb display for the whole run, both stopped (by process id)
# when the script exits.
#
#   wine_session_start <prefix folder>

wine_session_stop() {
  timeout 30 wineserver -k >/dev/null 2>&1 || true
  if [ -n "${wine_xvfb_pid:-}" ]; then
    kill "$wine_xvfb_pid" >/dev/null 2>&1 || true
    wait "$wine_xvfb_pid" 2>/dev/null || true
  fi
}

wine_session_start() {
  local prefix=$1
  rm -rf "$prefix"
  mkdir -p "$prefix"
  export WINEARCH=win64 WINEPREFIX="$prefix" WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d;winebrowser.exe=d"

  local display=99
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
  done
  Xvfb ":$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
  wine_xvfb_pid=$!
  export DISPLAY=":$display"
  trap wine_session_stop EXIT

  echo "wine: preparing prefix $prefix"
  timeout 180 wine wineboot --init >/dev/null 2>&1
  timeout 60 wineserver -w || true

  # Debian's Wine does not find its own fonts; give the prefix Tahoma and map
  # "Segoe UI" to it.
  local fonts="$prefix/drive_c/windows/Fonts" f
  mkdir -p "$fonts"
  for f in /usr/share/wine/fonts/*.ttf; do
    [ -e "$f" ] && ln -sf "$f" "$fonts/"
  done
  timeout 60 wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Segoe UI' /t REG_SZ /d Tahoma /f \
    >/dev/null 2>&1 || true
  # No window manager runs on the display: top-level windows are not handed
  # to one, so hiding or destroying them does not wait for its answer.
  timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 || true
}
