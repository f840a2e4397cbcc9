#!/usr/bin/env bash
# Starts Quorl32, the front end of the emulated PLC, from a build folder with
# the settings folder that scripts/run-tarlon.sh gives Tarlon, so that both
# programs run on one emulated PLC: Quorl32 runs, steps, starts and stops
# the PLC whose blocks Tarlon reads and writes through DornakE.
set -euo pipefail
build=${1:?build folder}
shift || true
source "$(dirname "$0")/run-common.sh"
prepare_run "$build" quorl32
exec "$build/bin/quorl32" "$@"
