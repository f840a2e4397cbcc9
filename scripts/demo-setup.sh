#!/usr/bin/env bash
# Puts the built demo program where a trial run of Tarlon takes it, unless
# it is there already (a later run keeps what was changed in it):
#
#   demo-setup.sh BIN_FOLDER PROGRAM_FOLDER EMULATOR_FOLDER [MNEMONICS [SETTINGS_FOLDER]]
#
# copies "DEMOST.S5D", its symbol file "DEMOZ0.SEQ" and its interface file
# "DEMOST.INI" (which names the emulated PLC as the PLC) from BIN_FOLDER/demo
# into PROGRAM_FOLDER, and the emulated PLC's program image "S5PROG.BIN",
# which holds the same program, into EMULATOR_FOLDER; prints the path of the
# program file. MNEMONICS ("german", the default, or "international", the
# English and French instruction set) chooses the symbol file whose operands
# read as that instruction set writes them; a symbol file put there before
# in the other mnemonics and not changed since is replaced.
#
# Before the first start (SETTINGS_FOLDER holds no "Tarlon.ini" yet) it
# prepares the two settings the demo needs, which the first start keeps over
# its default set: a program takes its symbol file as it opens ("zugehoerige
# SEQ laden"), so that View, Symbols and the cross-reference list name the
# demo's symbols; and its interface file, which names the emulated PLC, is
# taken without showing the interface ("ShowInterface" 0: the box "Show the
# interface on opening" unticked).
set -euo pipefail
demo="${1:?bin folder}/demo"
programs=${2:?program folder}
plc=${3:?emulator folder}
mnemonics=${4:-german}
settings=${5:-}
case "$mnemonics" in
  german) symbols="$demo/DEMOZ0.SEQ" other="$demo/international/DEMOZ0.SEQ" ;;
  international) symbols="$demo/international/DEMOZ0.SEQ" other="$demo/DEMOZ0.SEQ" ;;
  *)
    echo "demo-setup.sh: MNEMONICS is german or international, not $mnemonics" >&2
    exit 2
    ;;
esac
if [ ! -e "$demo/DEMOST.S5D" ]; then
  echo "The demo program is not built in $demo." >&2
  exit 1
fi
mkdir -p "$programs" "$plc"
for f in DEMOST.S5D DEMOST.INI; do
  [ -e "$programs/$f" ] || cp "$demo/$f" "$programs/$f"
done
if [ ! -e "$programs/DEMOZ0.SEQ" ] || cmp -s "$other" "$programs/DEMOZ0.SEQ"; then
  cp "$symbols" "$programs/DEMOZ0.SEQ"
fi
[ -e "$plc/S5PROG.BIN" ] || cp "$demo/S5PROG.BIN" "$plc/S5PROG.BIN"
if [ -n "$settings" ] && [ ! -e "$settings/Tarlon.ini" ]; then
  mkdir -p "$settings"
  printf '[Einstellungen]\r\nzugehoerige SEQ laden=1\r\nShowInterface=0\r\n' >"$settings/Tarlon.ini"
fi
echo "$programs/DEMOST.S5D"
