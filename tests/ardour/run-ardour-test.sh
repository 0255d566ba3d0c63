#!/usr/bin/env bash
# Ardour (Debian's ardour package) as a real host: its VST scanner indexes
# OrvaneEQ.so, a headless session inserts it on a stereo track, finds its
# programs by name, chooses the last one, sets a few parameters, rolls audio
# through it and is saved; every parameter must be automatable in the saved
# session. A second run reloads the session and finds the same parameter
# values and the same program, so the state chunk has made the round trip
# through a real host's project file.
#
#   run-ardour-test.sh <OrvaneEQ.so> <work folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
plugin=$(realpath "$1")
work=$(mkdir -p "$2" && cd "$2" && pwd)
step_timeout=${ORVANE_ARDOUR_TIMEOUT:-300}
label=ardour
. "$here/ardour-session.sh"
ardour_fresh_work vst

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

# The start of the plug-in's state chunk in a project file ("OEQ1:63:..."
# in base64).
chunk_start() {
  local chunk
  chunk=$(sed -n 's:.*<chunk[^>]*>\([^<]*\)</chunk>.*:\1:p' "$1" | head -1 | tr -d ' \n')
  base64 -d <<<"$chunk" 2>/dev/null | head -c 8
}

run_lua create_session "$work/vst"
[ "$(chunk_start "$session/orvaneeq.ardour")" = "OEQ1:63:" ] || {
  echo "ardour: FAILED: the saved session holds no OrvaneEQ state chunk of program 63"; exit 1; }
# Ardour writes each plug-in parameter as a Controllable of the plug-in's
# Processor; one it may not automate carries the NotAutomatable flag.
controls=$(awk '/<Processor .*name="OrvaneEQ"/,/<\/Processor>/' "$session/orvaneeq.ardour" | grep '<Controllable .*parameter=')
automatable=$(grep -vc 'NotAutomatable' <<<"$controls" || true)
[ "$automatable" = 90 ] || {
  echo "ardour: FAILED: $automatable of 90 parameters automatable"; exit 1; }
echo "ardour: 90 parameters automatable, program 63 saved"
run_lua reload_session "$work/vst"
[ "$(chunk_start "$session/reloaded.ardour")" = "OEQ1:63:" ] || {
  echo "ardour: FAILED: the reloaded session lost program 63"; exit 1; }
echo "ardour: program 63 came back with the session"
