#!/usr/bin/env bash
# Puts the built demo program where a trial run of Tarlon takes it, unless
# it is there already (a later run keeps what was changed in it):
#
#   demo-setup.sh BIN_FOLDER PROGRAM_FOLDER EMULATOR_FOLDER
#
# copies "DEMOST.S5D", its symbol file "DEMOZ0.SEQ" and its interface file
# "DEMOST.INI" (which names the emulated PLC as the PLC) from BIN_FOLDER/demo
# into PROGRAM_FOLDER, and the emulated PLC's program image "S5PROG.BIN",
# which holds the same program, into EMULATOR_FOLDER; prints the path of the
# program file.
set -euo pipefail
demo="${1:?bin folder}/demo"
programs=${2:?program folder}
plc=${3:?emulator folder}
if [ ! -e "$demo/DEMOST.S5D" ]; then
  echo "The demo program is not built in $demo." >&2
  exit 1
fi
mkdir -p "$programs" "$plc"
for f in DEMOST.S5D DEMOZ0.SEQ DEMOST.INI; do
  [ -e "$programs/$f" ] || cp "$demo/$f" "$programs/$f"
done
[ -e "$plc/S5PROG.BIN" ] || cp "$demo/S5PROG.BIN" "$plc/S5PROG.BIN"
echo "$programs/DEMOST.S5D"
