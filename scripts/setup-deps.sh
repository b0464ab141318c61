#!/usr/bin/env bash
# Installs the Debian packages zr needs to build and test, skipping what is already there: the Linux build,
# and the Windows cross build with the Wine that runs its tests (scripts/test-windows.sh).
# Usage: scripts/setup-deps.sh [extra-package ...]
set -euo pipefail
# libpugixml-dev: the e-invoices' XML. default-jre-headless, libsaxonhe-java, libxml2-utils: the offline
# e-invoice validator beside the project (../shared/einvoice/validate), which the tests run.
packages=(cmake ninja-build g++ pkg-config zlib1g-dev libsqlite3-dev libgtest-dev libgmock-dev
          qt6-base-dev qt6-svg-dev qt6-translations-l10n fonts-wine fp-compiler
          libqscintilla2-qt6-dev qt6-multimedia-dev libfontconfig-dev libpugixml-dev
          default-jre-headless libsaxonhe-java libxml2-utils
          g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest wine64 locales "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
