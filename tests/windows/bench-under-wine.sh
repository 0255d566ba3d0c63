#!/usr/bin/env bash
# Prints the editor's frame time on GDI+ under Wine (orvaneeq-editor-bench),
# with a prefix and an Xvfb display of its own, both stopped at the end.
#   bench-under-wine.sh <mingw build dir> [frames]
set -euo pipefail
build_dir=$(cd "$1" && pwd)
frames=${2:-60}
. "$(dirname "$0")/wine-session.sh"
wine_session_start "$build_dir/wineprefix-bench"
timeout 600 wine "$build_dir/bin/orvaneeq-editor-bench.exe" "$frames"
