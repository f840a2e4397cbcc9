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
  # The demo's symbols in the mnemonics of the run's instruction set: the
  # one its settings name ("Befehlssatz", the low two bits: 0 German), or,
  # before the first start has asked, the one of the desktop's language.
  local mnemonics=german mode
  # (no settings file yet at the first run: no setting, and the run goes on)
  mode=$(sed -n 's/^Befehlssatz=\([0-9]*\).*/\1/p' "$APPDATA/Tarlon/Tarlon.ini" 2>/dev/null | head -n 1 || true)
  if [ -n "$mode" ]; then
    [ $((mode & 3)) -eq 0 ] || mnemonics=international
  else
    case "${LC_ALL:-${LC_MESSAGES:-${LANG:-}}}" in
      en* | fr*) mnemonics=international ;;
    esac
  fi
  demo_program=$("$(dirname "${BASH_SOURCE[0]}")/demo-setup.sh" "$build/bin" "$build/run/programs" \
    "${TARLON_EMULATOR_DIR:-$APPDATA/Tarlon}" "$mnemonics" "$APPDATA/Tarlon")
}
