#!/usr/bin/env bash
# Takes the README's screenshots from the real programs: runs the journey
# tests and Quorl32's demo run of a build (offscreen; every test run leaves
# them in BUILD/screenshots) and copies them into docs/screenshots.
#
#   scripts/readme-screenshots.sh [BUILD]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
ctest --test-dir "$build" -R '^(Journey\.|journey_gui_tests$|Quorl32\.RunsTheDemo|quorl_app_tests$)' --output-on-failure
mkdir -p docs/screenshots
cp "$build"/screenshots/journey-*.png "$build"/screenshots/quorl32-demo.png docs/screenshots/
ls docs/screenshots
