#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demo: hostsim (the Brelmo stand-in) serves its demo database,
# and zr's command-line companion works the demo final invoice against it, as the add-on does under Brelmo:
# it fetches the job, detects the linked cumulative series, computes the deductions and renders the listing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
scripts/build.sh
root=$(pwd)
demo="$root/build/demo"
rm -rf "$demo" && mkdir -p "$demo/tmp"
export TMPDIR="$demo/tmp"   # private temporary root: the exchange-service file and the pipes live below it
hostsim="$root/build/bin/hostsim"
"$hostsim" init --db "$demo/host.db" --demo --replace
"$hostsim" run --db "$demo/host.db" --log "$demo/requests.jsonl" -- "$root/scripts/demo-steps.sh" \
  "$root/build/bin/zrtool" "$demo"
