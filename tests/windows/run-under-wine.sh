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

. "$(dirname "$0")/wine-session.sh"
wine_session_start "$prefix"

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

run "$bin/orvaneeq-gdiplus-test.exe"

editor_args=()
if [ -n "$editor_references" ]; then
  [ -d "$editor_references" ] || { echo "wine: no reference editor frames in $editor_references"; exit 1; }
  editor_args=(--references "$(winepath -w "$editor_references")")
fi
run "$bin/orvaneeq-editor-test.exe" --plugin "$plugin_win" --fault-plugin "$fault_plugin_win" \
  --appdata "$(winepath -w "$appdata/editor")" "${editor_args[@]}"
exit $status
