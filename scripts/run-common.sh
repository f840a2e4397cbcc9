# Sourced by run-tarlon.sh and run-quorl32.sh: a trial run's settings folder
# below the build, so that it leaves the home folder alone and both programs
# share one emulated PLC (the engine's shared section is per user), and the
# demo program put in place on the first run (scripts/demo-setup.sh; later
# runs keep what was changed in it).
#
#   prepare_run BUILD PROGRAM    sets APPDATA and WINDIR, checks that
#                                BUILD/bin/PROGRAM is built, and sets
#                                demo_program to the demo's program file
prepare_run() {
  local build=$1 program=$2
  export APPDATA="$build/run/appdata"
  export WINDIR="$build/run/windows"
  mkdir -p "$APPDATA" "$WINDIR"
  if [ ! -x "$build/bin/$program" ]; then
    echo "$program is not built yet in $build/bin." >&2
    exit 1
  fi
  # The emulated PLC keeps its program image in the folder "Tarlon" of the
  # appdata folder.
  demo_program=$("$(dirname "${BASH_SOURCE[0]}")/demo-setup.sh" "$build/bin" "$build/run/programs" \
    "${TARLON_EMULATOR_DIR:-$APPDATA/Tarlon}")
}
