#!/usr/bin/env bash
# Builds the benchmarks (release) and runs the given ones (default: all). Installs the benchmark-only packages.
# Usage: scripts/bench.sh [bench_name ...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh libbenchmark-dev nlohmann-json3-dev rapidjson-dev lua5.4 python3
[ -f build-bench/build.ninja ] || cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZR_BENCH=ON -DZR_TESTS=OFF
cmake --build build-bench
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in build-bench/bench/bench_*; do [ -x "$f" ] && names+=("$(basename "$f")"); done
fi
# A benchmark that misses its goal (bench_startup) exits non-zero; the others still run.
failed=()
for n in "${names[@]}"; do
  echo "== $n"
  "build-bench/bench/$n" || failed+=("$n")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}"
  exit 1
fi
