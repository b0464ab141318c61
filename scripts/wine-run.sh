#!/usr/bin/env bash
# Runs a Windows program under Wine: CTest's emulator in the Windows build (cmake/mingw-w64.cmake) and the
# starter of wineboot in scripts/test-windows.sh. The caller names the Wine prefix (WINEPREFIX); Wine's
# debug output, its offers to install Mono and Gecko, and its debugger (which would wait on a crashed
# program for ever instead of letting it end) are turned off.
# Usage: WINEPREFIX=DIR scripts/wine-run.sh PROGRAM [ARG ...]
set -euo pipefail
wine=$(command -v wine64 || true)
[ -n "$wine" ] || { [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64; }
[ -n "$wine" ] || wine=$(command -v wine || true)
[ -n "$wine" ] || { echo "wine-run.sh: Wine is not installed (scripts/setup-deps.sh installs wine64)" >&2; exit 127; }
: "${WINEPREFIX:?wine-run.sh: WINEPREFIX is not set (scripts/test-windows.sh makes a fresh one)}"
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winedbg.exe=d}"
exec "$wine" "$@"
