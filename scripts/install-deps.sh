#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Quendrel need.
# Idempotent: does nothing when every package is already installed.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config git
  # the linker of the test build (several times faster than the default one on its test programs)
  lld
  # Qt 6
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # Qt's own German texts (standard dialogs, buttons, key names)
  qt6-translations-l10n
  # Firebird 3: client, embedded engine, tools
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
  # archives, spreadsheets
  libzip-dev libxlsxwriter-dev zip unzip
  # tests: GoogleTest, PDF checks, fonts, locales, fuzzing
  libgtest-dev libgmock-dev poppler-utils fonts-liberation2 fonts-dejavu-core locales clang libclang-rt-14-dev
  # tests of window places under a real window manager (a virtual X server and openbox)
  xvfb openbox
  # the layering check of the source tree (scripts/app_includes.py)
  python3
  # desktop integration
  xdg-utils desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The tests run under the C locale and under German settings alike.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
