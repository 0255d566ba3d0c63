#!/usr/bin/env bash
# Batch throughput of orvaneeq-render: frames per second in all, for one job
# and for one job per core, on generated files (each the 10 s test signal at
# 48 kHz, rendered through "Master Clarity & Air").
#
#   bench/render-batch.sh <build folder> [files, default 2 per core]
# Prints figures and never fails on them.
set -euo pipefail
build=$(cd "$1" && pwd)
cores=$(nproc)
files=${2:-$((2 * cores))}
tool="$build/bin/orvaneeq-render"
work=$(mktemp -d "${TMPDIR:-/tmp}/orvaneeq-batch-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The test signal passed through unprocessed, copied under other names.
"$tool" --quiet --block 4096 Bypass=ON -o "$work/source.wav" >/dev/null
inputs=()
for i in $(seq 1 "$files"); do
  cp "$work/source.wav" "$work/in-$i.wav"
  inputs+=("$work/in-$i.wav")
done
mkdir -p "$work/out"
echo "batch render: $files files of 10 s at 48 kHz, preset 1, $cores cores"
for jobs in 1 "$cores"; do
  "$tool" --quiet --preset 1 --jobs "$jobs" -o "$work/out" "${inputs[@]}" | tail -1
done
