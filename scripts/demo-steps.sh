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

step "The final invoice's e-invoices with the deductions (zrtool einvoice; hostsim wrote the host's XRechnung and ZUGFeRD EXTENDED files)"
invoice=RE-2024-0110
"$zrtool" einvoice --job "$demo/job.json" --result "$demo/JHere.json" --in "$demo/$invoice-xrechnung.xml" \
  --out "$demo/$invoice-xrechnung-Abzuege.xml" --listing "$demo/listing.pdf"
"$zrtool" einvoice --job "$demo/job.json" --result "$demo/JHere.json" --in "$demo/$invoice-xrechnung.xml" \
  --out "$demo/$invoice-xrechnung-Restrechnung.xml" --mode rest > /dev/null
"$zrtool" einvoice --job "$demo/job.json" --result "$demo/JHere.json" --in "$demo/$invoice-extended.xml" \
  --out "$demo/$invoice-extended-Abzuege.xml" --listing "$demo/listing.pdf" > /dev/null
echo "What the UBL file gained (diff, the listing's Base64 shortened):"
diff "$demo/$invoice-xrechnung.xml" "$demo/$invoice-xrechnung-Abzuege.xml" | sed -E 's/(>[A-Za-z0-9+\/]{40})[A-Za-z0-9+\/=]+</\1...</' || true
echo "A second run on its own output is refused (no double deduction):"
"$zrtool" einvoice --job "$demo/job.json" --result "$demo/JHere.json" --in "$demo/$invoice-xrechnung-Abzuege.xml" \
  --out "$demo/again.xml" || echo "(exit $?)"
validator="$(dirname "$0")/../../shared/einvoice/validate"
if [ -x "$validator" ] && command -v java >/dev/null; then
  for f in "$demo/$invoice"-*-Abzuege.xml "$demo/$invoice-xrechnung-Restrechnung.xml"; do "$validator" "$f" | tail -n 2; done
fi
