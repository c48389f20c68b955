#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the library and runs the example host.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
bash .ci/install-deps
cmake -S . -B build/example -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVET_BUILD_TESTS=OFF > /dev/null
cmake --build build/example -j "$(nproc)" --target qvet_example > /dev/null
EGL_PLATFORM=surfaceless ./build/example/examples/qvet_example "$@"
