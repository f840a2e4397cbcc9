#!/bin/sh
# The packer of the archiving tests.
#   pack ARCHIVE FILE...        writes the names into ARCHIVE, one a line
#   unpack ARCHIVE [-d] FOLDER  creates each named file (empty) below FOLDER
# Its working folder and arguments, one a line, go into $TARLON_PACKER_LOG;
# it ends with $TARLON_PACKER_EXIT (0 when unset).
if [ -n "$TARLON_PACKER_LOG" ]; then
    pwd > "$TARLON_PACKER_LOG"
    for a in "$@"; do printf '%s\n' "$a" >> "$TARLON_PACKER_LOG"; done
fi
mode=$1
shift
case "$mode" in
pack)
    archive=$1
    shift
    : > "$archive" || exit 15
    for f in "$@"; do printf '%s\n' "$f" >> "$archive"; done
    ;;
unpack)
    archive=$1
    shift
    [ "$1" = "-d" ] && shift
    folder=$1
    while IFS= read -r name; do
        mkdir -p "$folder/$(dirname "$name")" && : > "$folder/$name"
    done < "$archive"
    ;;
esac
exit "${TARLON_PACKER_EXIT:-0}"
