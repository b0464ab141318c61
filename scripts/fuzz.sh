#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs one for the given seconds.
# Usage: scripts/fuzz.sh fuzz_NAME [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
name=$1; seconds=${2:-60}
scripts/setup-deps.sh clang libclang-rt-14-dev
[ -f build-fuzz/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZR_FUZZ=ON -DZR_TESTS=OFF
cmake --build build-fuzz --target "$name"
corpus="fuzz/corpus/${name#fuzz_}"
work="build-fuzz/corpus/${name#fuzz_}"
mkdir -p "$work"
# libFuzzer writes what it finds into the first directory only; the others are read, subfolders included.
seeds=()
if [ -d "$corpus" ]; then seeds+=("$corpus"); fi
# The golden scripts are the script target's seeds, read where they are rather than kept as copies.
if [ "$name" = fuzz_script ] || [ "$name" = fuzz_script_format ]; then seeds+=(tests/golden/script); fi
# The formatter's seeds also include the benchmark scripts.
if [ "$name" = fuzz_script_format ]; then seeds+=(bench/script); fi
"build-fuzz/fuzz/$name" -max_total_time="$seconds" -print_final_stats=1 "$work" "${seeds[@]}"
