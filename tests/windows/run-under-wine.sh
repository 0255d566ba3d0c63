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
mkdir -p "$appdata/host" "$appdata/shield" "$appdata/editor" "$appdata/feedback" "$appdata/update" "$appdata/release" \
  "$appdata/soak" "$appdata/editor-fault"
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
run "$bin/orvaneeq-editor-fault-test.exe" --fault-plugin "$fault_plugin_win" \
  --appdata "$(winepath -w "$appdata/editor-fault")"
# Every knob arc sweep, 0 to 360 degrees in steps of 0.005, through the canvas.
run "$bin/orvaneeq-arc-sweep-probe.exe"

editor_args=()
if [ -n "$editor_references" ]; then
  [ -d "$editor_references" ] || { echo "wine: no reference editor frames in $editor_references"; exit 1; }
  editor_args=(--references "$(winepath -w "$editor_references")")
fi
run "$bin/orvaneeq-editor-test.exe" --plugin "$plugin_win" --fault-plugin "$fault_plugin_win" \
  --appdata "$(winepath -w "$appdata/editor")" "${editor_args[@]}"

# The editor opened and closed 150 times among audio, automation, programs,
# chunks, rate changes and random input: no fault, no hang (the time-out),
# its memory given back. The seed changes from run to run and is printed.
# It takes about two minutes; a hang ends at the soak's own time-out.
wine_step_timeout=$step_timeout
step_timeout=${ORVANE_SOAK_TIMEOUT:-420}
run "$bin/orvaneeq-editor-soak.exe" --plugin "$plugin_win" --appdata "$(winepath -w "$appdata/soak")" --cycles 150 \
  ${ORVANE_SOAK_SEED:+--seed "$ORVANE_SOAK_SEED"}
step_timeout=$wine_step_timeout

# FEEDBK against a native test relay on 127.0.0.1 that answers after 3 s, so
# that the module outlives the host's unload; stopped by its process id.
relay_dir="$build_dir/test-relay"
rm -rf "$relay_dir"
mkdir -p "$relay_dir"
# Stops the background server whose process id the named variable holds.
stop_server() {
  local pid=${!1}
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    printf -v "$1" '%s' ""
  fi
}
relay_pid=""
stop_relay() { stop_server relay_pid; }
trap 'stop_relay; wine_session_stop' EXIT
# The relay trickles its answer, so the relay thread is still waiting on it
# when the test unloads the module, however long a loaded machine takes to
# get there; the thread gives up at its whole-request deadline (14 s).
python3 "$(dirname "$0")/../relay/relay_server.py" --port-file "$relay_dir/port" --log "$relay_dir/requests.jsonl" \
  --trickle &
relay_pid=$!
for _ in $(seq 100); do [ -s "$relay_dir/port" ] && break; sleep 0.1; done
if [ -s "$relay_dir/port" ]; then
  run "$bin/orvaneeq-feedback-test.exe" --plugin "$plugin_win" --appdata "$(winepath -w "$appdata/feedback")" \
    --relay-port "$(cat "$relay_dir/port")" --relay-log "$(winepath -w "$relay_dir/requests.jsonl")"
else
  echo "wine: FAILED: the test relay did not start"
  status=1
fi
stop_relay

# WinHTTP against hostile servers: the release server (free port) with its
# trickling paths, and a relay that trickles its answer; both stopped by
# their process ids.
hostile_dir="$build_dir/test-hostile"
rm -rf "$hostile_dir"
mkdir -p "$hostile_dir/release/notes"
head -c 4000 /dev/zero | tr '\0' n >"$hostile_dir/release/notes/long.txt"
hostile_release_pid=""
trickle_relay_pid=""
stop_hostile() { stop_server hostile_release_pid; stop_server trickle_relay_pid; }
trap 'stop_relay; stop_hostile; wine_session_stop' EXIT
python3 "$(dirname "$0")/../update/release_server.py" --port 0 --root "$hostile_dir/release" \
  --ready "$hostile_dir/release.ready" &
hostile_release_pid=$!
python3 "$(dirname "$0")/../relay/relay_server.py" --port-file "$hostile_dir/relay.port" \
  --log "$hostile_dir/relay.jsonl" --trickle &
trickle_relay_pid=$!
for _ in $(seq 100); do
  [ -s "$hostile_dir/release.ready" ] && [ -s "$hostile_dir/relay.port" ] && break
  sleep 0.1
done
if [ -s "$hostile_dir/release.ready" ] && [ -s "$hostile_dir/relay.port" ]; then
  ORVANE_TEST_RELEASE_SERVER_PORT=$(cat "$hostile_dir/release.ready") \
  ORVANE_TEST_TRICKLE_RELAY_PORT=$(cat "$hostile_dir/relay.port") \
    run "$bin/orvaneeq-hostile-test.exe"
else
  echo "wine: FAILED: the hostile servers did not start"
  status=1
fi
stop_hostile

# The release server for the update test on a free port, which the test
# build's default sources are told through ORVANE_TEST_RELEASE_ORIGIN;
# stopped by its process id.
release_pid=""
stop_release_server() { stop_server release_pid; }
trap 'stop_relay; stop_hostile; stop_release_server; wine_session_stop' EXIT
python3 "$(dirname "$0")/../update/release_server.py" --port 0 --root "$appdata/release" \
  --ready "$appdata/release.ready" &
release_pid=$!
for _ in $(seq 100); do
  [ -s "$appdata/release.ready" ] && break
  sleep 0.1
done
if [ -s "$appdata/release.ready" ]; then
  release_port=$(cat "$appdata/release.ready")
  ORVANE_TEST_RELEASE_SERVER_PORT=$release_port ORVANE_TEST_RELEASE_ORIGIN="http://127.0.0.1:$release_port" \
    run "$bin/orvaneeq-update-test.exe" --fault-plugin "$fault_plugin_win" \
    --appdata "$(winepath -w "$appdata/update")" --release-root "$(winepath -w "$appdata/release")"
else
  echo "wine: FAILED: the release server did not start"
  status=1
fi
stop_release_server
exit $status
