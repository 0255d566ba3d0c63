#!/usr/bin/env bash
# Writes the Cairo frames that the Windows editor test compares its GDI+
# frames with, one raw frame (and a PNG to look at) per editor state. The
# states are set up the same way in tests/host/editor_window_test.cpp.
#   write-editor-references.sh <orvaneeq-snapshot> <folder>
set -euo pipefail
snapshot=$1
out=$2
mkdir -p "$out"
# A configuration folder of their own: no saved session lights RECOVER.
export XDG_CONFIG_HOME="$out/config"
rm -rf "$XDG_CONFIG_HOME"
mkdir -p "$XDG_CONFIG_HOME"
shot() {
  local name=$1
  shift
  "$snapshot" --seconds 0 "$@" -o "$out/$name.png" --raw "$out/$name.raw"
}
shot init
shot shelf B2On=ON B2Shape=H-SH B2Freq=200 B2Gain=6
shot clarity --preset 1
shot compact --preset 1 --compact
shot vault --preset 1 --band 3 --vault
shot shield --preset 1 --shield
