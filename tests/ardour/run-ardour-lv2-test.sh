#!/usr/bin/env bash
# Ardour (Debian's ardour package) as a real LV2 host: with LV2_PATH holding
# only the OrvaneEQ.lv2 bundle under test, a headless session inserts the
# plug-in on a stereo track by its URI, finds the factory presets by name,
# loads the last one, sets parameters to plain values, rolls audio through it
# and is saved; the plug-in's state chunk must be in the saved state. A
# second run reloads the session, finds the same 90 values, rolls again and
# saves under another name, whose state must hold the same chunk.
#
#   run-ardour-lv2-test.sh <OrvaneEQ.lv2> <work folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bundle=$(realpath "$1")
work=$(mkdir -p "$2" && cd "$2" && pwd)
step_timeout=${ORVANE_ARDOUR_TIMEOUT:-300}
uri="https://orvane.audio/plugins/OrvaneEQ"

rm -rf "$work"
mkdir -p "$work/home" "$work/config" "$work/lv2"
# Ardour's settings, caches and the plug-in's own files stay in the work folder.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/home/.cache"
export LD_LIBRARY_PATH=/usr/lib/ardour7${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
cp -r "$bundle" "$work/lv2/OrvaneEQ.lv2"
export LV2_PATH="$work/lv2"

session="$work/session"
values="$work/values.txt"
run_lua() {
  local log="$work/$1.log"
  if ! timeout "$step_timeout" ardour7-lua "$here/$1.lua" "$uri" "$session" "$values" >"$log" 2>&1; then
    cat "$log"
    echo "ardour-lv2: FAILED: $1"
    exit 1
  fi
  grep -E '^ardour' "$log" || true
}

# The chunk in the newest LV2 state Ardour wrote for the plug-in: the
# string value of the chunk property in its state.ttl.
saved_chunk() {
  local ttl
  ttl=$(ls -t "$session"/plugins/*/state*/state.ttl 2>/dev/null | head -1)
  [ -n "$ttl" ] || return 0
  grep -o '"OEQ1:[^"]*"' "$ttl" | head -1
}

run_lua create_lv2_session
first=$(saved_chunk)
[ -n "$first" ] || { echo "ardour-lv2: FAILED: the saved session holds no OrvaneEQ state chunk"; exit 1; }
values_in_chunk=$(tr -cd ',' <<<"$first" | wc -c)
[ "$values_in_chunk" = 90 ] || { echo "ardour-lv2: FAILED: the chunk holds $values_in_chunk values"; exit 1; }
echo "ardour-lv2: the session holds the state chunk ${first:0:24}..."
run_lua reload_lv2_session
again=$(saved_chunk)
[ "$again" = "$first" ] || {
  echo "ardour-lv2: FAILED: the reloaded session's chunk differs"; echo "$first"; echo "$again"; exit 1; }
echo "ardour-lv2: the same chunk came back with the session"
