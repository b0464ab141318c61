#!/usr/bin/env bash
# Prints what screen readers and automation see of one zrgallery window over AT-SPI: every control with its
# role, accessible name and description (the form's control name).
# Usage: scripts/a11y-tree.sh WINDOW      (needs xvfb, dbus-x11, at-spi2-core and python3-pyatspi)
set -euo pipefail
cd "$(dirname "$0")/.."
window="${1:?usage: scripts/a11y-tree.sh WINDOW}"
scripts/setup-deps.sh xvfb xauth dbus-x11 at-spi2-core python3-pyatspi
gallery="$PWD/build/bin/zrgallery"
inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat > "$inner" <<INNER
/usr/libexec/at-spi-bus-launcher --launch-immediately &
sleep 1
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$gallery" "$window" &
sleep 3
/usr/bin/python3 - <<'PY'
import time
import pyatspi

def walk(node, depth):
    print(f"{'  ' * depth}{node.getRoleName()}: {node.name!r} ({node.description!r})")
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), depth + 1)

desktop = pyatspi.Registry.getDesktop(0)
apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
for app in apps:
    if app is not None and app.name == "zrgallery":
        walk(app, 0)
PY
kill %2 2>/dev/null || true
INNER
xvfb-run -a dbus-run-session bash "$inner" 2>/dev/null
