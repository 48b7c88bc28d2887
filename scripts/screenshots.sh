#!/usr/bin/env bash
# Takes the README's screenshots under a virtual X server (Xvfb): the main window with its start
# page and the address dialog of the own address, on a fresh embedded database whose own address
# is filled with a sample firm. Writes docs/images/hauptfenster.png and docs/images/adresse.png.
# The six screens with the lists on their detail pages and the invoice list found by a search
# text, the offer dialog, the customer search, the position dialog with its article search, and
# the settings, backup and restore dialogs on a database with a small firm's data, by the test
# build's picture program: the docs/images/schirm_*.png, angebot_*.png, suchbegriff.png,
# kunden_suchen.png, position.png, artikel_suchen.png, einstellungen.png, datensicherung.png and
# wiederherstellen.png.
# Then an invoice with 30 positions printed through the shipped standard template (by the
# invoice-printing benchmark, which builds that invoice; among its positions the unit "pauschal",
# a unit and a short text of their columns' full length, and long texts): its preview window as
# docs/images/rechnung_vorschau.png and the pages of its PDF as docs/images/rechnung_seite<N>.png.
# Usage: scripts/screenshots.sh [program [invoice-printing benchmark [picture program]]]
#        (default: builds them as scripts/run.sh, scripts/bench.sh and scripts/test.sh do)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
need=()
for p in xvfb xdotool x11-apps imagemagick poppler-utils; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${need[@]}"
fi

program=${1:-}
druckbench=${2:-}
bilder=${3:-}
if [ -z "$program" ] || [ -z "$druckbench" ] || [ -z "$bilder" ]; then
  bash scripts/install-deps.sh
fi
if [ -z "$program" ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENDREL_SANITIZE=OFF -DQUENDREL_BUILD_TESTS=OFF
  cmake --build build -j "$(nproc)" --target quendrel
  program=$root/build/app/quendrel
fi
if [ -z "$druckbench" ]; then
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENDREL_SANITIZE=OFF \
    -DQUENDREL_BUILD_TESTS=OFF -DQUENDREL_BUILD_BENCH=ON
  cmake --build build-bench -j "$(nproc)" --target bench_rechnungdruck
  druckbench=$root/build-bench/bench/rechnungdruck/bench_rechnungdruck
fi

if [ -z "$bilder" ]; then
  cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUENDREL_SANITIZE=ON -DQUENDREL_BUILD_TESTS=ON
  cmake --build build-test -j "$(nproc)" --target bildschirmfotos
  bilder=$root/build-test/tests/app/main/bildschirmfotos
fi

work=$(mktemp -d)
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1366x768x24 >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  [ -n "${quendrel:-}" ] && kill "$quendrel" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export DISPLAY=$display QT_QPA_PLATFORM=xcb HOME=$work/home LANG=de_DE.UTF-8
export ASAN_OPTIONS=detect_leaks=0
mkdir -p "$HOME"
for _ in $(seq 1 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
printf 'SERVER=\r\nDATABASE=%s\r\nUSER_NAME=SYSDBA\r\n' "$work/quendrel.fdb" > "$work/quendrel.IBConf"

# The first start creates the database; SIGTERM closes the window through its closing path.
start() {
  "$program" "Datenbank=$work/quendrel.IBConf" >"$work/ausgabe.txt" 2>&1 &
  quendrel=$!
  wid=$(xdotool search --sync --onlyvisible --name '\[Anfang\]' | head -1)
  sleep 2
}
stop() {
  kill -TERM "$quendrel"
  wait "$quendrel" || true
  quendrel=""
}
start
stop
isql-fb -user SYSDBA -q "$work/quendrel.fdb" <<'SQL'
UPDATE RE_ADRESSEN SET ADRNR='F-0001', KURZ='Malerbetrieb Sommer', AN1='Malerbetrieb Sommer GmbH',
  AN2='Inh. Jana Sommer', STR='Lindenweg 12', PLZ='04109', ORT='Leipzig', TEL='0341 555 0120',
  EMAIL='info@maler-sommer.example', FF_01='Malerbetrieb Sommer GmbH', FF_02='Lindenweg 12',
  FF_03='04109 Leipzig', FF_04='231/456/78901', IBAN='DE89370400440532013000', BIC='COBADEFFXXX',
  BANK='Commerzbank' WHERE ART=0;
COMMIT;
SQL

start
mkdir -p docs/images
xwd -id "$wid" -silent | convert xwd:- docs/images/hauptfenster.png
# "Eigene Adresse" on the start page's right panel.
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove --window "$wid" $((WIDTH - 58)) 37 click 1
dialog=$(xdotool search --sync --onlyvisible --name 'Adresse bearbeiten' | head -1)
sleep 2
xwd -id "$dialog" -silent | convert xwd:- docs/images/adresse.png
# The window may be gone before xdotool has sent the key release: that is no failure.
xdotool key --window "$dialog" Escape 2>/dev/null || true
sleep 1
stop

# The screens and dialogs with data.
QUENDREL_BILDER=$root/docs/images "$bilder" --gtest_brief=1 >"$work/bilder.txt" 2>&1 || { cat "$work/bilder.txt"; exit 1; }

# The invoice: its PDF pages at 60 dpi, then its preview window.
rm -f docs/images/rechnung_seite*.png
"$druckbench" --pdf "$work/rechnung.pdf" --vorschau >"$work/druck.txt" 2>&1 &
quendrel=$!
vorschau=$(xdotool search --sync --onlyvisible --name '^Vorschau$' | head -1)
sleep 2
xwd -id "$vorschau" -silent | convert xwd:- docs/images/rechnung_vorschau.png
xdotool key --window "$vorschau" Escape 2>/dev/null || true
wait "$quendrel" || { cat "$work/druck.txt"; exit 1; }
quendrel=""
pdftoppm -png -r 60 "$work/rechnung.pdf" "$work/seite"
for f in "$work"/seite-*.png; do
  n=${f##*-}
  n=$((10#${n%.png}))
  cp "$f" "docs/images/rechnung_seite$n.png"
done
echo "docs/images/hauptfenster.png, adresse.png, schirm_*.png, angebot_*.png, suchbegriff.png," \
  "kunden_suchen.png, position.png, artikel_suchen.png, einstellungen.png, datensicherung.png," \
  "wiederherstellen.png, rechnung_vorschau.png and rechnung_seite*.png written"
