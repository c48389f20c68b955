#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine and builds and tests every configuration:
# x86-64, i386 and x86-64 under AddressSanitizer + UndefinedBehaviorSanitizer.
# Usage: ./run-tests.sh [config...]   (configs: x86_64 i386 sanitize; default all)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"

bash .ci/install-deps

jobs="$(nproc)"
configs=("$@")
[ ${#configs[@]} -gt 0 ] || configs=(x86_64 i386 sanitize)

# The x86-64 suite once more on a table store that scans in a scattered
# order and hands out large, non-sequential handles, as a host written
# elsewhere may: nothing may rely on what the store interface leaves open.
test_scattered_store() {
  echo "=== x86_64: test with a scattered table store"
  QVET_TABLE_STORE=scattered ctest --test-dir build/x86_64 -j "$jobs" --output-on-failure --timeout 600
}

build_and_test() {
  local name="$1"; shift
  local dir="build/$name"
  echo "=== $name: configure"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > "$dir.configure.log" 2>&1 \
    || { cat "$dir.configure.log"; return 1; }
  echo "=== $name: build"
  cmake --build "$dir" -j "$jobs" || return 1
  echo "=== $name: test"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600 || return 1
}

mkdir -p build
status=0
for config in "${configs[@]}"; do
  case "$config" in
    x86_64)   { build_and_test x86_64 -DQVET_BUILD_BENCH=ON && test_scattered_store; } || status=1 ;;
    i386)     build_and_test i386 -DCMAKE_TOOLCHAIN_FILE="$here/cmake/i386.cmake" || status=1 ;;
    sanitize) ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
                build_and_test sanitize -DQVET_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug || status=1 ;;
    *) echo "unknown configuration: $config"; exit 2 ;;
  esac
done
exit $status
