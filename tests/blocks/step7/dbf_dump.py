# Dumps the records of dBASE tables as the independent reader dbfread sees
# them, one line per field, for the tests to compare with the store's own
# reading: "TABLE", then per record "REC" and per field "name=value" with
# S:hex (text), I:n (integer), F:x (number), L:1/0 (logical), N (none).
import sys

import dbfread


def value(v):
    if v is None:
        return "N"
    if isinstance(v, bool):
        return "L:1" if v else "L:0"
    if isinstance(v, int):
        return "I:%d" % v
    if isinstance(v, float):
        return "F:%r" % v
    if isinstance(v, bytes):
        return "S:" + v.hex()
    return "S:" + v.encode("latin-1").hex()


class Parser(dbfread.FieldParser):
    # The symbol directory of a STEP 7 project stores the byte 0x00 in its
    # logical field "_SAVED"; it reads as "not set".
    def parseL(self, field, data):
        if data == b"\x00":
            return None
        return dbfread.FieldParser.parseL(self, field, data)


def main():
    out = open(sys.argv[1], "w")
    for path in sys.argv[2:]:
        table = dbfread.DBF(path, encoding="latin-1", char_decode_errors="strict", parserclass=Parser)
        out.write("TABLE %d\n" % len(table.field_names))
        for record in table:
            out.write("REC\n")
            for name in table.field_names:
                out.write("%s=%s\n" % (name, value(record[name])))
    out.close()


main()
