#!/usr/bin/env bash
# Proves that the core libraries (zrcore) build and links for Windows: cross-compiles it with MinGW-w64
# (warnings as errors) into build-win, then links the whole archive into a throw-away DLL with
# --no-undefined, so that a symbol defined neither in zrcore nor in zlib, the C++ runtime or the Windows
# libraries that zrcore declares fails the check. Installs what is missing (apt-get). Not part of CI.
# Usage: scripts/check-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev cmake ninja-build)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

build=build-win
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZR_WERROR=ON -DZR_CORE_ONLY=ON -DZR_TESTS=OFF
cmake --build "$build" -j2

# The Windows libraries zrcore declares (ZR_WINDOWS_LIBS in src/CMakeLists.txt), read from the cache.
win_libs=$(sed -n 's/^ZR_WINDOWS_LIBS:INTERNAL=//p' "$build/CMakeCache.txt")
[ -n "$win_libs" ] || { echo "ZR_WINDOWS_LIBS missing from $build/CMakeCache.txt" >&2; exit 1; }
link_libs=()
IFS=';' read -r -a names <<< "$win_libs"
for name in "${names[@]}"; do link_libs+=("-l$name"); done

# zrcore is the aggregate of one archive per source folder.
mapfile -t archives < <(find "$build/src" -name 'libzr*.a' | sort)
x86_64-w64-mingw32-g++-posix -shared -o "$build/zrcore-check.dll" \
  -Wl,--whole-archive "${archives[@]}" -Wl,--no-whole-archive -Wl,--no-undefined \
  -static-libstdc++ -static-libgcc -lz "${link_libs[@]}"

size=$(stat -c %s "$build/zrcore-check.dll")
echo "zrcore for Windows: compiled and linked ($build/zrcore-check.dll, $size bytes, libraries: z ${names[*]})"
