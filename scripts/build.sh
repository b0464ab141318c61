#!/usr/bin/env bash
# Configures (once) and builds zr into ./build with Ninja. Extra arguments go to the build step.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZR_WERROR=ON
fi
cmake --build build "$@"
