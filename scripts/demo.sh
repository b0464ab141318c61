#!/usr/bin/env bash
# Installs what is missing, builds, and shows what zr can do with a sample document.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
scripts/build.sh
bin=build/tools/zrtool/zrtool
echo "== zrtool --help"
"$bin" --help
echo
echo "== a job document, formatted as zr saves it (zrtool json fmt demo/job.json)"
"$bin" json fmt demo/job.json
