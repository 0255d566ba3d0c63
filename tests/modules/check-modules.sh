#!/usr/bin/env bash
# Checks what the shipped modules export and import: both export VSTPluginMain
# and main; the DLL imports Windows system DLLs only.
#   check-modules.sh <OrvaneEQ.so> <OrvaneEQ.dll>
set -euo pipefail
so=$1
dll=$2
fail() { echo "check-modules: $*" >&2; exit 1; }

exports=$(nm -D --defined-only "$so" | awk '{print $3}')
for name in VSTPluginMain main; do
  grep -qx "$name" <<<"$exports" || fail "$so does not export $name"
done
extra=$(grep -vxE 'VSTPluginMain|main|_init|_fini' <<<"$exports" || true)
[ -z "$extra" ] || fail "$so exports more than its entry points: $extra"

dump=$(x86_64-w64-mingw32-objdump -p "$dll")
grep -q 'file format pei-x86-64' <<<"$dump" || fail "$dll is not a 64-bit PE"
for name in VSTPluginMain main; do
  grep -qE "^\s*\[ *[0-9]+\] $name\$" <<<"$dump" || fail "$dll does not export $name"
done
system='^(KERNEL32|USER32|GDI32|GDIPLUS|ADVAPI32|SHELL32|OLE32|OLEAUT32|WINHTTP|DWMAPI|SHLWAPI|UXTHEME|COMCTL32|WINTRUST|CRYPT32|BCRYPT|MSVCRT|UCRTBASE|VERSION|WS2_32|api-ms-win-.*)\.DLL$'
while read -r imported; do
  grep -qiE "$system" <<<"$imported" || fail "$dll imports a non-system DLL: $imported"
done < <(awk '/DLL Name:/ {print $3}' <<<"$dump")
# The test build's fault injection never reaches the shipped modules.
for module in "$so" "$dll"; do
  if grep -qa -e orvaneTestArmFault -e orvaneTestHoldShieldLog "$module"; then
    fail "$module contains the test build's fault injection"
  fi
done
dll_exports=$(awk '/\[Ordinal\/Name Pointer\] Table/ {table=1; next} table && /^\s*\[/ {print $NF} table && /^$/ {table=0}' <<<"$dump")
extra=$(grep -vxE 'VSTPluginMain|main' <<<"$dll_exports" || true)
[ -z "$extra" ] || fail "$dll exports more than its entry points: $extra"
echo "check-modules: exports and imports are as they should be"
