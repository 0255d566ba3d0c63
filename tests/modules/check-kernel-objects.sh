#!/usr/bin/env bash
# The wide kernel objects (block_driver_avx2, block_driver_avx512) compile
# everything after their target pragma for their instruction set. A function
# they emit as a weak (merged) symbol must not also be defined by another
# object: the linker would keep one copy for all callers, and a wide copy
# would reach machines without the instructions.
#   check-kernel-objects.sh <folder of the engine's object files>
set -euo pipefail
dir=$1
fail() { echo "check-kernel-objects: $*" >&2; exit 1; }

mapfile -t wide < <(find "$dir" -name 'block_driver_avx*.o' | sort)
[ ${#wide[@]} -eq 2 ] || fail "expected the AVX2 and AVX-512 kernel objects in $dir, found ${#wide[@]}"
others=$(find "$dir" -name '*.o' ! -name 'block_driver_avx*.o' -print0 | xargs -0 nm --defined-only \
  | awk 'NF == 3 && $2 ~ /^[TtWVi]$/ {print $3}' | sort -u)
for object in "${wide[@]}"; do
  weak=$(nm --defined-only "$object" | awk '$2 ~ /^[WVuw]$/ {print $3}' | sort -u)
  shared=$(comm -12 <(echo "$weak") <(echo "$others"))
  [ -z "$shared" ] || fail "$(basename "$object") shares weak symbols with other objects: $shared"
done
# The two wide objects must not share one either.
shared=$(comm -12 <(nm --defined-only "${wide[0]}" | awk '$2 ~ /^[WVuw]$/ {print $3}' | sort -u) \
                  <(nm --defined-only "${wide[1]}" | awk '$2 ~ /^[WVuw]$/ {print $3}' | sort -u))
[ -z "$shared" ] || fail "the AVX2 and AVX-512 objects share weak symbols: $shared"
echo "check-kernel-objects: the wide kernels keep their code to themselves"
