#!/usr/bin/env bash
# Takes the README's screenshots from the real program: runs the journey
# tests of a build (offscreen; every test run leaves them in
# BUILD/screenshots) and copies them into docs/screenshots.
#
#   scripts/readme-screenshots.sh [BUILD]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
ctest --test-dir "$build" -R '^Journey\.' --output-on-failure
mkdir -p docs/screenshots
cp "$build"/screenshots/journey-*.png docs/screenshots/
ls docs/screenshots
