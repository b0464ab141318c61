#!/usr/bin/env bash
# Runs zr under hostsim's demo on the current (virtual) display and saves a picture of the screen once the
# job is loaded. Usage: scripts/demo-window-shot.sh HOSTSIM PNG
set -euo pipefail
hostsim=$1 png=$2
out=$(mktemp)
"$hostsim" demo >"$out" 2>&1 &
pid=$!
log=""
# Bounded: the demo job loads in well under a second; give up after 30 s.
for _ in $(seq 300); do
  folder=$(sed -n 's/^hostsim: demo in //p' "$out")
  if [ -n "$folder" ] && grep -q '"CANPOSTJSON"' "$folder/demo.db.requests.jsonl" 2>/dev/null; then
    log="$folder/demo.db.requests.jsonl"
    break
  fi
  sleep 0.1
done
sleep 2   # the window's first paint and the messages job loading shows
# A first start in a database folder greets with two messages and the help window; answer them as a new
# user would (Enter, Enter, Escape), so the picture shows the list itself.
if [ -n "$log" ] && command -v xdotool >/dev/null; then
  for key in Return Return Escape; do
    xdotool key "$key"
    sleep 0.5
  done
fi
[ -n "$log" ] && import -window root "$png"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
[ -n "$folder" ] && rm -rf "$folder"
rm -f "$out"
[ -n "$log" ]
