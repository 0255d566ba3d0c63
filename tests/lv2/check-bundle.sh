#!/usr/bin/env bash
# The LV2 bundle as the LV2 tools see it: every Turtle file read by serdi,
# the whole bundle checked by sord_validate against the vocabularies that
# lv2-dev installs (lv2_validate: every class, property and unit must be
# defined there, every value in its range), and lv2ls and lv2info finding
# the plug-in through LV2_PATH, all without an error or a warning; and the
# binary exporting its descriptors and nothing else.
#
#   check-bundle.sh <OrvaneEQ.lv2> <work folder>
set -euo pipefail
bundle=$(realpath "$1")
work=$(mkdir -p "$2" && cd "$2" && pwd) # lilv takes LV2_PATH as absolute folders
uri="https://orvane.audio/plugins/OrvaneEQ"
fail() { echo "lv2 bundle: FAILED: $*"; exit 1; }

rm -rf "$work"
mkdir -p "$work/path"
ln -s "$bundle" "$work/path/OrvaneEQ.lv2" # LV2_PATH holds this bundle alone

exports=$(nm -D --defined-only "$bundle/OrvaneEQ.so" | awk '{print $3}')
grep -qx lv2_descriptor <<<"$exports" || fail "OrvaneEQ.so does not export lv2_descriptor"
extra=$(grep -vxE 'lv2_descriptor|lv2ui_descriptor|_init|_fini' <<<"$exports" || true)
[ -z "$extra" ] || fail "OrvaneEQ.so exports more than its descriptors: $extra"
! grep -qa -e orvaneTestArmFault -e orvaneTestHoldShieldLog "$bundle/OrvaneEQ.so" ||
  fail "OrvaneEQ.so contains the test build's fault injection"

for ttl in "$bundle"/*.ttl; do
  serdi -i turtle -o ntriples "$ttl" >"$work/triples" 2>"$work/serdi.err" || { cat "$work/serdi.err"; fail "serdi cannot read $ttl"; }
  [ ! -s "$work/serdi.err" ] || { cat "$work/serdi.err"; fail "serdi warns about $ttl"; }
  [ -s "$work/triples" ] || fail "$ttl holds nothing"
done
echo "lv2 bundle: serdi reads $(ls "$bundle"/*.ttl | wc -l) Turtle files"

# lv2_validate names one vocabulary file it skips on purpose; anything else
# it prints is a finding.
lv2_validate "$bundle"/*.ttl >"$work/validate.out" 2>&1 || true
findings=$(grep -v -e '^Skipping file /usr/lib/lv2/' -e '^Found 0 errors' "$work/validate.out" || true)
[ -z "$findings" ] || { cat "$work/validate.out"; fail "sord_validate has findings"; }
grep -q '^Found 0 errors' "$work/validate.out" || { cat "$work/validate.out"; fail "sord_validate gave no verdict"; }
echo "lv2 bundle: $(grep '^Found' "$work/validate.out")"

LV2_PATH="$work/path" lv2ls >"$work/lv2ls.out" 2>"$work/lv2ls.err"
[ ! -s "$work/lv2ls.err" ] || { cat "$work/lv2ls.err"; fail "lv2ls warns"; }
[ "$(cat "$work/lv2ls.out")" = "$uri" ] || { cat "$work/lv2ls.out"; fail "lv2ls does not list $uri alone"; }

LV2_PATH="$work/path" lv2info "$uri" >"$work/lv2info.out" 2>"$work/lv2info.err"
[ ! -s "$work/lv2info.err" ] || { cat "$work/lv2info.err"; fail "lv2info warns"; }
grep -q 'Name: *OrvaneEQ$' "$work/lv2info.out" || fail "lv2info shows no name"
grep -q 'Has latency: *yes, reported by port 105' "$work/lv2info.out" || fail "lv2info finds no latency port"
ports=$(grep -c '^	Port [0-9]*:' "$work/lv2info.out")
[ "$ports" = 106 ] || fail "lv2info shows $ports ports, not 106"
presets=$(awk '/^	Presets:/{on=1; next} on && /^	[A-Z]/{on=0} on && /^	 +[^ ]/{n++} END{print n+0}' "$work/lv2info.out")
[ "$presets" = 64 ] || fail "lv2info shows $presets presets, not 64"
echo "lv2 bundle: lv2ls and lv2info find $uri with 106 ports and 64 presets"
