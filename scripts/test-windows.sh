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

# A Wine prefix made for this run, and the German locale for Wine in a folder of its own (Wine takes the
# regional settings, and the character set of file names, from the Linux locale; none is installed here).
work=$(mktemp -d "${TMPDIR:-/tmp}/zr-wine-XXXXXX")
export WINEPREFIX="$work/prefix"
wineserver=$(command -v wineserver || true)
[ -n "$wineserver" ] || wineserver=/usr/lib/wine/wineserver
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/locale"
localedef -i de_DE -f UTF-8 "$work/locale/de_DE.UTF-8"
export LOCPATH="$work/locale"
scripts/wine-run.sh wineboot --init >/dev/null 2>&1
"$wineserver" -w
# There is no display: Wine's null display driver still makes windows and passes their messages. The
# session that wineboot started keeps its driver, so it is ended; the tests start the next one.
scripts/wine-run.sh reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
"$wineserver" -k
"$wineserver" -w
booted=$(date +%s)

status=0
# German regional settings as Windows states them (GetLocaleInfoEx).
(cd "$build" && LC_ALL=de_DE.UTF-8 ctest --output-on-failure -j "$(nproc)") || status=$?
finished=$(date +%s)

# Every suite prints "[  PASSED  ] N tests." and, when some failed, "[  FAILED  ] N tests".
cases=$({ grep -ho '^\[  PASSED  \] [0-9]* test' "$build/Testing/Temporary/LastTest.log" || true; } |
        awk '{s+=$4} END {print s+0}')
echo "Windows: build $((built - start)) s, new Wine prefix $((booted - built)) s, tests $((finished - booted)) s;" \
     "$cases test cases passed under Wine"
exit $status
