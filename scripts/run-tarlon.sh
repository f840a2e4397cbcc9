#!/usr/bin/env bash
# Starts Tarlon from a build folder with a settings folder of its own below
# the build, so that a trial run leaves the home folder alone.
#
# Without arguments Tarlon opens the demo program "DEMOST.S5D" with its
# symbol file and its interface file, which names the emulated PLC
# ("SIMUL", through DornakE) as the PLC; the emulated PLC holds and runs the
# same program. The first run puts both in place from the build
# (scripts/demo-setup.sh); later runs keep what was changed in them. Remove
# build/run to start again from the built demo.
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
# The emulated PLC keeps its program image in the folder "Tarlon" of the
# appdata folder.
program=$("$(dirname "$0")/demo-setup.sh" "$bin" "$build/run/programs" "${TARLON_EMULATOR_DIR:-$APPDATA/Tarlon}")
if [ $# -eq 0 ]; then
  set -- "$program"
fi
exec "$bin/tarlon" "$@"
