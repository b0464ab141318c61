#!/usr/bin/env bash
# Regenerates the reference outputs of the default template (../default-style*.html) by compiling the
# template with Free Pascal against tplstubs.pas, which stands in for the library functions with the data
# of ../demo-result.json. Run it after changing the template in src/report/UDefaultTemplate.cpp.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../../../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
sed -n '/R"PAS(/,/^)PAS"/p' "$repo/src/report/UDefaultTemplate.cpp" | sed '1s/.*R"PAS(//; $d' |
  iconv -f utf-8 -t cp1252 > "$work/template.pas"
cp "$here/tplstubs.pas" "$work/"
cd "$work"
for style in 1 2 3 4; do
  { printf '{$mode delphi}\nprogram tpl%s;\nuses SysUtils, Classes, tplstubs;\n' "$style"
    sed "s/^  Style = 1;/  Style = $style;/" template.pas; } > "tpl$style.pas"
  fpc -O1 -vew "tpl$style.pas" > /dev/null
  "./tpl$style" 1 > "$here/../default-style$style.html"
done
./tpl1 2 > "$here/../default-style1-taxfree.html"
