#!/usr/bin/env bash
# Builds Quendrel (optimized, no tests) and starts it. When the program has no connection config
# file beside it yet, one is written for an embedded database in the per-user data folder.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=${QUENDREL_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENDREL_SANITIZE=OFF -DQUENDREL_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target quendrel

program="$build/app/quendrel"
conf="$program.IBConf"
if [ ! -f "$conf" ]; then
  data="${XDG_DATA_HOME:-$HOME/.local/share}/Norvane"
  # The folder holds the firm's data: readable by the user only.
  (umask 077 && mkdir -p "$data")
  # An empty SERVER opens the file through the embedded engine, which creates it at the first start.
  # Readable by the user only, like every config file the program writes itself.
  (umask 077 && printf 'SERVER=\r\nDATABASE=%s\r\nUSER_NAME=SYSDBA\r\n' "$data/quendrel.fdb" > "$conf")
  echo "Connection config file written: $conf"
fi

exec "$program" "$@"
