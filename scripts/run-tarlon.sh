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
source "$(dirname "$0")/run-common.sh"
prepare_run "$build" tarlon
if [ $# -eq 0 ]; then
  set -- "$demo_program"
fi
exec "$build/bin/tarlon" "$@"
