#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: on Linux, then the Qt-free part
# cross-built for Windows and run under Wine (scripts/test-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
scripts/build.sh
(cd build && ctest --output-on-failure -j "$(nproc)")
scripts/test-windows.sh
