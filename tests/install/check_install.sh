#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and checks what a Debian desktop needs: the
# program in bin/, a valid desktop entry in share/applications/ whose Exec and Icon name what was
# installed, and the icon in the hicolor theme.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$prefix/bin/quendrel" ] || fail "bin/quendrel missing or not executable"
entry="$prefix/share/applications/quendrel.desktop"
[ -f "$entry" ] || fail "desktop entry missing"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop entry invalid"
fi
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
icon_name=$(sed -n 's/^Icon=//p' "$entry")
[ -x "$prefix/bin/$exec_name" ] || fail "Exec=$exec_name is not the installed program"
icon="$prefix/share/icons/hicolor/scalable/apps/$icon_name.svg"
[ -f "$icon" ] || fail "icon $icon_name.svg missing"
grep -q "<svg" "$icon" || fail "icon is no SVG"
echo "installed: bin/quendrel, share/applications/quendrel.desktop, hicolor icon $icon_name.svg"
