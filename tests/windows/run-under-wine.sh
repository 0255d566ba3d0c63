#!/usr/bin/env bash
# Runs the Windows test programs under Wine, headless: one fresh prefix and one
# Xvfb display for the whole run, both stopped (by process id) at the end.
#
#   run-under-wine.sh <mingw build dir> [reference render from the native build]
#                     [folder of reference editor frames from the native build]
set -euo pipefail

build_dir=$(cd "$1" && pwd)
reference=${2:-}
editor_references=${3:-}
bin="$build_dir/bin"
prefix="$build_dir/wineprefix"
step_timeout=${ORVANE_WINE_TIMEOUT:-900}

rm -rf "$prefix"
mkdir -p "$prefix"
export WINEARCH=win64 WINEPREFIX="$prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d;winebrowser.exe=d"

display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"

cleanup() {
  timeout 30 wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb_pid" >/dev/null 2>&1 || true
  wait "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

echo "wine: preparing prefix $prefix"
timeout 180 wine wineboot --init >/dev/null 2>&1
timeout 60 wineserver -w || true

# Debian's Wine does not find its own fonts; give the prefix Tahoma and map
# "Segoe UI" to it.
fonts="$prefix/drive_c/windows/Fonts"
mkdir -p "$fonts"
for f in /usr/share/wine/fonts/*.ttf; do
  [ -e "$f" ] && ln -sf "$f" "$fonts/"
done
timeout 60 wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Segoe UI' /t REG_SZ /d Tahoma /f \
  >/dev/null 2>&1 || true

plugin_win=$(winepath -w "$bin/OrvaneEQ.dll")
fault_plugin_win=$(winepath -w "$bin/OrvaneEQFaultTest.dll")
appdata="$build_dir/test-appdata"
rm -rf "$appdata"
mkdir -p "$appdata/host" "$appdata/shield" "$appdata/editor"
status=0
run() {
  echo "wine: $*"
  if ! timeout "$step_timeout" wine "$@"; then
    echo "wine: FAILED: $*"
    status=1
  fi
}

reference_args=()
if [ -n "$reference" ]; then
  [ -f "$reference" ] || { echo "wine: no reference render at $reference"; exit 1; }
  reference_args=(--compare-reference "$(winepath -w "$reference")")
fi
run "$bin/orvaneeq-host-test.exe" --plugin "$plugin_win" --appdata "$(winepath -w "$appdata/host")" \
  "${reference_args[@]}"
run "$bin/orvaneeq-shield-test.exe" --plugin "$fault_plugin_win" --appdata "$(winepath -w "$appdata/shield")"

editor_args=()
if [ -n "$editor_references" ]; then
  [ -d "$editor_references" ] || { echo "wine: no reference editor frames in $editor_references"; exit 1; }
  editor_args=(--references "$(winepath -w "$editor_references")")
fi
run "$bin/orvaneeq-editor-test.exe" --plugin "$plugin_win" --fault-plugin "$fault_plugin_win" \
  --appdata "$(winepath -w "$appdata/editor")" "${editor_args[@]}"
exit $status
