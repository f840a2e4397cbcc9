#!/usr/bin/env bash
# Starts Tarlon from a build folder with a settings folder of its own below
# the build, so that a trial run leaves the home folder alone.
set -euo pipefail
build=${1:?build folder}
shift || true
bin="$build/bin"
export APPDATA="$build/run/appdata"
export WINDIR="$build/run/windows"
mkdir -p "$APPDATA" "$WINDIR"
if [ ! -x "$bin/tarlon" ]; then
  echo "Tarlon is not built yet in $bin: the main program has not landed." >&2
  exit 1
fi
exec "$bin/tarlon" "$@"
