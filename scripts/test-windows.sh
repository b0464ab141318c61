#!/usr/bin/env bash
# The Windows side of the test command: cross-compiles everything that needs no Qt with MinGW-w64 (warnings
# as errors, static runtime) into build-win and runs its test suites under Wine, in a Wine prefix made for
# this run and removed afterwards, with German regional settings. Expects scripts/setup-deps.sh to have run.
# Usage: scripts/test-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-win

start=$(date +%s)
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZR_WERROR=ON -DZR_QT=OFF
fi
cmake --build "$build" -j "$(nproc)"
built=$(date +%s)

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/zr-wine-XXXXXX")
export WINEPREFIX
cleanup() {
  scripts/wine-run.sh wineserver -k >/dev/null 2>&1 || /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
# German regional settings as Windows reports them (GetLocaleInfoEx): Wine takes them from LC_ALL.
export LC_ALL=de_DE.UTF-8
scripts/wine-run.sh wineboot --init >/dev/null 2>&1
booted=$(date +%s)

status=0
(cd "$build" && ctest --output-on-failure -j "$(nproc)") || status=$?
finished=$(date +%s)

# Every suite prints "[  PASSED  ] N tests." and, when some failed, "[  FAILED  ] N tests".
cases=$(grep -ho '^\[  PASSED  \] [0-9]* test' "$build/Testing/Temporary/LastTest.log" | awk '{s+=$4} END {print s+0}')
echo "Windows: build $((built - start)) s, new Wine prefix $((booted - built)) s, tests $((finished - booted)) s;" \
     "$cases test cases passed under Wine"
exit $status
