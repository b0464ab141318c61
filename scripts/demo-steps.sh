#!/usr/bin/env bash
# The demo's steps; runs as the child of hostsim, so the client finds its host as it would under Brelmo.
# Usage: demo-steps.sh ZRTOOL DEMOFOLDER
set -euo pipefail
zrtool=$1; demo=$2
step() { printf '\n\033[1m== %s\033[0m\n' "$*"; }

step "The host answers (zrtool ipc VERSION / DBPATH)"
"$zrtool" ipc --discover VERSION
"$zrtool" ipc DBPATH

step "The job document of the final invoice being edited (zrtool ipc GETJSON, then zrtool json fmt)"
job=$("$zrtool" ipc GETJSON)
cp "$job" "$demo/job.json"
"$zrtool" json fmt "$demo/job.json" | head -n 40
echo "   ... (whole document: $demo/job.json)"

step "Detection of the cumulative method: the empty list is filled with the linked series (zrtool detect)"
printf 'Pos\tNumber\tDate\tBrutto\tID\n' > "$demo/empty-grid.txt"
"$zrtool" detect --job "$demo/job.json" --grid "$demo/empty-grid.txt" | tee "$demo/detected.txt"
tail -n +2 "$demo/detected.txt" > "$demo/grid.txt"

step "Check and repair of the list (zrtool check)"
"$zrtool" check --job "$demo/job.json" --grid "$demo/grid.txt"

step "The computation: cumulative invoices reduced to their increments (zrtool compute -> JHere.json)"
"$zrtool" compute --job "$demo/job.json" --grid "$demo/grid.txt" | tee "$demo/JHere.json"

step "The listing \"Auflistung der Zahlungen\" from the default template (zrtool render)"
"$zrtool" render --job "$demo/job.json" --result "$demo/JHere.json" \
  --out "$demo/v1.rvf" --html "$demo/listing.html" --pdf "$demo/listing.pdf"
echo "listing document: $demo/v1.rvf"
echo "template HTML:    $demo/listing.html"
echo "printed listing:  $demo/listing.pdf"
