#!/usr/bin/env bash
# Ardour (Debian's ardour package) as a real host: its VST scanner indexes
# OrvaneEQ.so, a headless session inserts it on a stereo track, sets a few
# parameters, rolls audio through it and is saved; a second run reloads the
# session and finds the same parameter values, so the state chunk has made
# the round trip through a real host's project file.
#
#   run-ardour-test.sh <OrvaneEQ.so> <work folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
plugin=$(realpath "$1")
work=$(mkdir -p "$2" && cd "$2" && pwd)
step_timeout=${ORVANE_ARDOUR_TIMEOUT:-300}

rm -rf "$work"
mkdir -p "$work/home" "$work/config" "$work/vst"
# Ardour's settings, caches and the plug-in's own files stay in the work folder.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/home/.cache"
export LD_LIBRARY_PATH=/usr/lib/ardour7${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}

# The scanner's cache counts an entry stale unless the module is older than
# it, so the copy under test gets an old time stamp.
cp "$plugin" "$work/vst/OrvaneEQ.so"
touch -d '2020-01-01 00:00:00' "$work/vst/OrvaneEQ.so"

echo "ardour: scanning $work/vst/OrvaneEQ.so"
scan=$(timeout "$step_timeout" /usr/lib/ardour7/ardour-vst-scanner -v "$work/vst/OrvaneEQ.so" 2>&1) || {
  echo "$scan"; echo "ardour: FAILED: the VST scanner did not index the plug-in"; exit 1; }
grep -q "Found Plugin: .* OrvaneEQ" <<<"$scan" || { echo "$scan"; echo "ardour: FAILED: no plug-in found"; exit 1; }
cache=$(grep -l 'name="OrvaneEQ" creator="Orvane Audio"' "$XDG_CACHE_HOME"/ardour7/vst/*.v2i) || {
  echo "ardour: FAILED: no scanner cache entry"; exit 1; }
grep -q 'n_inputs="2" n_outputs="2"' "$cache" || { echo "ardour: FAILED: cache entry is not stereo"; exit 1; }

session="$work/session"
values="$work/values.txt"
run_lua() {
  # Ardour prints its own chatter; keep the test's lines and any failure.
  local log="$work/$1.log"
  if ! timeout "$step_timeout" ardour7-lua "$here/$1.lua" "$work/vst" "$session" "$values" >"$log" 2>&1; then
    cat "$log"
    echo "ardour: FAILED: $1"
    exit 1
  fi
  grep -E '^ardour' "$log" || true
}

run_lua create_session
# The project file holds the plug-in's state chunk ("OEQ1:..." in base64).
chunk=$(sed -n 's:.*<chunk[^>]*>\([^<]*\)</chunk>.*:\1:p' "$session/orvaneeq.ardour" | head -1 | tr -d ' \n')
[ -n "$chunk" ] && base64 -d <<<"$chunk" 2>/dev/null | head -c 5 | grep -q '^OEQ1:' || {
  echo "ardour: FAILED: the saved session holds no OrvaneEQ state chunk"; exit 1; }
run_lua reload_session
