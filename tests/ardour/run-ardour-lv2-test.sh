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
label=ardour-lv2
. "$here/ardour-session.sh"
ardour_fresh_work lv2
cp -r "$bundle" "$work/lv2/OrvaneEQ.lv2"
export LV2_PATH="$work/lv2"

# The chunk in the newest LV2 state Ardour wrote for the plug-in: the
# string value of the chunk property in its state.ttl.
saved_chunk() {
  local ttl
  ttl=$(ls -t "$session"/plugins/*/state*/state.ttl 2>/dev/null | head -1)
  [ -n "$ttl" ] || return 0
  grep -o '"OEQ1:[^"]*"' "$ttl" | head -1
}

run_lua create_lv2_session "$uri"
first=$(saved_chunk)
[ -n "$first" ] || { echo "ardour-lv2: FAILED: the saved session holds no OrvaneEQ state chunk"; exit 1; }
values_in_chunk=$(tr -cd ',' <<<"$first" | wc -c)
[ "$values_in_chunk" = 90 ] || { echo "ardour-lv2: FAILED: the chunk holds $values_in_chunk values"; exit 1; }
echo "ardour-lv2: the session holds the state chunk ${first:0:24}..."
run_lua reload_lv2_session "$uri"
again=$(saved_chunk)
[ "$again" = "$first" ] || {
  echo "ardour-lv2: FAILED: the reloaded session's chunk differs"; echo "$first"; echo "$again"; exit 1; }
echo "ardour-lv2: the same chunk came back with the session"
