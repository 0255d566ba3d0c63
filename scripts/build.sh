#!/usr/bin/env bash
# Configures and builds one flavour into build/<flavour>:
#   native  the plug-in OrvaneEQ.so, the tools and the tests (Release)
#   mingw   OrvaneEQ.dll and the Windows test programs (Release)
#   asan    native tests under AddressSanitizer and UndefinedBehaviorSanitizer
#   tsan    the stress test under ThreadSanitizer (the only program its run uses)
#   fuzz    libFuzzer targets in build/fuzz/fuzz/ (clang, address and undefined sanitizers)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:?usage: build.sh native|mingw|asan|tsan|fuzz}
dir="$root/build/$flavour"

targets=()
case "$flavour" in
  native) args=(-DCMAKE_BUILD_TYPE=Release) ;;
  mingw)  args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake") ;;
  asan)   args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_SANITIZE=address,undefined) ;;
  tsan)   args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_SANITIZE=thread) targets=(--target orvaneeq-stress-test) ;;
  fuzz)   args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_SANITIZE=address,undefined -DORVANE_FUZZ=ON
                -DORVANE_BUILD_TESTS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "build.sh: unknown flavour $flavour" >&2; exit 2 ;;
esac

cmake -S "$root" -B "$dir" -G Ninja "${args[@]}" >/dev/null
cmake --build "$dir" "${targets[@]}"
