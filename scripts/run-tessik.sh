#!/usr/bin/env bash
# Starts Tessik, the hardware configuration program, from a build folder
# with the settings folder that scripts/run-tarlon.sh gives Tarlon, so that
# both share their interface settings and hand projects to each other.
#   run-tessik.sh BUILD [PROJECT]   PROJECT: a station's ".S7P" file to open
set -euo pipefail
build=${1:?build folder}
shift || true
source "$(dirname "$0")/run-common.sh"
prepare_run "$build" tessik
exec "$build/bin/tessik" "$@"
