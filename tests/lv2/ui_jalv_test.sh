#!/usr/bin/env bash
# The LV2 UI in a real host: jalv's GTK front end (jalv.gtk3, the one that
# embeds an X11 UI through suil) opens OrvaneEQ.lv2 on an Xvfb of its own,
# with a JACK server of its own on the dummy driver, and the editor it shows
# is captured from the screen and compared with the snapshot tool's picture
# of the same state (a fresh instance, no audio). Everything this script
# starts is stopped by its process id; every wait is bounded.
#
#   ui_jalv_test.sh <OrvaneEQ.lv2> <work folder> <orvaneeq-ui-capture> <orvaneeq-snapshot> [picture.png]
#
# The captured host window goes to <work folder>/jalv.png, and also to
# picture.png when given (the README's picture).
set -euo pipefail
bundle=$(realpath "$1")
work=$(mkdir -p "$2" && cd "$2" && pwd)
capture=$(realpath "$3")
snapshot=$(realpath "$4")
picture=${5:-}
uri="https://orvane.audio/plugins/OrvaneEQ"
fail() { echo "lv2 ui in jalv: FAILED: $*"; exit 1; }

rm -rf "$work"
mkdir -p "$work/path" "$work/config"
ln -s "$bundle" "$work/path/OrvaneEQ.lv2" # LV2_PATH holds this bundle alone
export XDG_CONFIG_HOME="$work/config" HOME="$work/config"

pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
}
trap cleanup EXIT

# The reference: the editor of a fresh instance, as jalv starts it.
"$snapshot" --seconds 0 --raw "$work/reference.raw" -o "$work/reference.png" >"$work/snapshot.log" 2>&1 ||
  { cat "$work/snapshot.log"; fail "the snapshot tool made no reference"; }

# An Xvfb on a display number it picks itself (-displayfd), so it never
# collides with another server.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

# JACK on the dummy driver under a server name of this run's own.
export JACK_DEFAULT_SERVER="orvane-ui-$$" JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 1024 >"$work/jackd.log" 2>&1 &
pids+=($!)
timeout 20 jack_wait --wait >/dev/null 2>&1 || { cat "$work/jackd.log"; fail "the JACK dummy server did not start"; }

LV2_PATH="$work/path" NO_AT_BRIDGE=1 jalv.gtk3 "$uri" >"$work/jalv.log" 2>&1 </dev/null &
jalv=$!
pids+=($jalv)

if ! "$capture" --reference "$work/reference.raw" --png "$work/jalv.png" --wait-ms 40000; then
  tail -n 20 "$work/jalv.log"
  fail "jalv shows no editor like the reference"
fi
kill -0 "$jalv" 2>/dev/null || fail "jalv exited"
[ -z "$picture" ] || cp "$work/jalv.png" "$picture"
echo "lv2 ui in jalv: passed"
