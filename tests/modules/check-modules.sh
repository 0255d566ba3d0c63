#!/usr/bin/env bash
# Checks what the shipped modules export and import: both export VSTPluginMain
# and main; the DLL imports exactly the Windows system DLLs listed below.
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
# Exactly these Windows system DLLs, no more and no fewer: a new import is a
# decision, made here.
expected_imports='ADVAPI32.DLL CRYPT32.DLL GDI32.DLL GDIPLUS.DLL KERNEL32.DLL MSVCRT.DLL SHELL32.DLL USER32.DLL WINHTTP.DLL WINTRUST.DLL'
imports=$(awk '/DLL Name:/ {print toupper($3)}' <<<"$dump" | sort -u | tr '\n' ' ' | sed 's/ $//')
[ "$imports" = "$expected_imports" ] || fail "$dll imports $imports; expected exactly $expected_imports"
# The test build's fault injection never reaches the shipped modules.
for module in "$so" "$dll"; do
  if grep -qa -e orvaneTestArmFault -e orvaneTestArmDrawingFault -e orvaneTestHoldShieldLog "$module"; then
    fail "$module contains the test build's fault injection"
  fi
  # Nor do the update checker's test stand-ins (recorded shell requests, the
  # release server on 127.0.0.1).
  if grep -qa -e update_shell_requests -e 'http://127.0.0.1:' "$module"; then
    fail "$module contains the test build's update stand-ins"
  fi
done
dll_exports=$(awk '/\[Ordinal\/Name Pointer\] Table/ {table=1; next} table && /^\s*\[/ {print $NF} table && /^$/ {table=0}' <<<"$dump")
extra=$(grep -vxE 'VSTPluginMain|main' <<<"$dll_exports" || true)
[ -z "$extra" ] || fail "$dll exports more than its entry points: $extra"
echo "check-modules: exports and imports are as they should be"
