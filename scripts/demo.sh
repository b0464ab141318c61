#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demo: hostsim (the Brelmo stand-in) serves its demo database,
# and zr's command-line companion works the demo final invoice against it, as the add-on does under Brelmo:
# it fetches the job, detects the linked cumulative series, computes the deductions and renders the listing.
set -euo pipefail
cd "$(dirname "$0")/.."
# Xvfb, ImageMagick and xdotool take the picture of the window when there is no display.
scripts/setup-deps.sh xvfb xauth imagemagick xdotool
# Only what the demo runs: the program, the host stand-in and the command-line companion (with the modules
# they link). scripts/test.sh builds everything, the tests' executables included.
scripts/build.sh --target zr hostsim zrtool
root=$(pwd)
demo="$root/build/demo"
rm -rf "$demo" && mkdir -p "$demo/tmp"
export TMPDIR="$demo/tmp"   # private temporary root: the exchange-service file and the pipes live below it
hostsim="$root/build/bin/hostsim"
"$hostsim" init --db "$demo/host.db" --demo --replace
"$hostsim" run --db "$demo/host.db" --log "$demo/requests.jsonl" -- "$root/scripts/demo-steps.sh" \
  "$root/build/bin/zrtool" "$demo"

# The program itself on the demo job: on the display when there is one, else a picture of it under Xvfb.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Opening the final-invoice window on the demo job; closing it ends the demo."
  "$hostsim" demo
elif command -v xvfb-run >/dev/null && command -v import >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x900x24" scripts/demo-window-shot.sh "$hostsim" "$demo/window.png" &&
    echo "The final-invoice window as it opened on the demo job: $demo/window.png"
fi
