#!/usr/bin/env python3
"""Writes the MC7 instruction tables, text/ADEF.TXT of the S7 instruction-set
packs tarlons7g (German mnemonics), tarlons7e (English, international
mnemonics) and tarlons7f (French: the international mnemonics, which is what
French S7 programmers write).

The table is data; this script only spares us writing the regular families
(one line per first byte, per area, per pointer) three times by hand. Edit the
families here and run

    scripts/adef/mc7_tables.py            write the three files
    scripts/adef/mc7_tables.py --check    fail when a file differs

The line format (six '|' fields: key, pattern, ranges, template, flags,
class) is the statement engine's; see the header written into each file.
"""

import argparse
import pathlib
import sys

from outputs import write_or_check

ROOT = pathlib.Path(__file__).resolve().parents[2]

# German mnemonic or operand word -> international (English) one. Words not
# listed are the same in both.
ENGLISH = {
    'U': 'A', 'UN': 'AN', 'U(': 'A(', 'UN(': 'AN(',
    'SI': 'SP', 'SV': 'SE', 'SE': 'SD', 'SA': 'SF',
    'ZV': 'CU', 'ZR': 'CD',
    'AUF': 'OPN', 'TDB': 'CDB', 'TAW': 'CAW', 'TAD': 'CAD', 'TAR': 'CAR',
    'UW': 'AW', 'UD': 'AD',
    'SPA': 'JU', 'SPL': 'JL', 'SPB': 'JC', 'SPBN': 'JCN', 'SPBB': 'JCB',
    'SPBNB': 'JNB', 'SPBI': 'JBI', 'SPBIN': 'JNBI', 'SPO': 'JO', 'SPS': 'JOS',
    'SPZ': 'JZ', 'SPN': 'JN', 'SPP': 'JP', 'SPM': 'JM', 'SPPZ': 'JPZ',
    'SPMZ': 'JMZ', 'SPU': 'JUO',
    'BEB': 'BEC', 'BEA': 'BEU',
    # operand areas
    'E': 'I', 'A': 'Q', 'EB': 'IB', 'EW': 'IW', 'ED': 'ID',
    'AB': 'QB', 'AW': 'QW', 'AD': 'QD',
    'PEB': 'PIB', 'PEW': 'PIW', 'PED': 'PID',
    'PAB': 'PQB', 'PAW': 'PQW', 'PAD': 'PQD',
    'Z': 'C', 'BIE': 'BR',
}

LANGUAGES = {
    'tarlons7g': 'de',
    'tarlons7e': 'en',
    'tarlons7f': 'en',
}


class Line:
    def __init__(self, pattern, ranges, template, flags=0, cls=0, note='', decode_only=False, listed_only=False):
        # listed_only: a form without ranges, which the assembler refuses
        # whatever the operands (decode_only forms assemble when no other
        # form has their text).
        self.pattern = pattern
        self.ranges = ranges
        self.template = template
        self.flags = flags
        self.cls = cls
        self.note = note
        self.decode_only = decode_only
        self.listed_only = listed_only


class Comment:
    def __init__(self, text):
        self.text = text


def bits(value, width):
    return format(value, '0%db' % width)


def tmpl(*parts):
    """A code template from bytes (ints), letter fields ('A', n) and bit
    strings; written in groups of four for reading."""
    out = ''
    for p in parts:
        if isinstance(p, int):
            out += bits(p, 8)
        elif isinstance(p, tuple):
            out += p[0] * p[1]
        else:
            out += p
    assert len(out) % 8 == 0 and len(out) <= 80, out
    return ' '.join(out[i:i + 4] for i in range(0, len(out), 4))


class Table:
    def __init__(self, lang):
        self.lang = lang
        self.groups = {}      # first byte -> list of Line/Comment
        self.order = []

    def w(self, word):
        """The word in this table's mnemonics."""
        if self.lang == 'en':
            return ENGLISH.get(word, word)
        return word

    def op(self, word, operand=''):
        m = self.w(word)
        if not operand:
            return m
        if len(m) < 5:
            return m.ljust(5) + operand
        return m + ' ' + operand

    def add(self, first, line):
        if first not in self.groups:
            self.groups[first] = []
            self.order.append(first)
        self.groups[first].append(line)

    def comment(self, first, text):
        self.add(first, Comment(text))


# Operand fields and their ranges.

AREA_NIBBLE = {'E': 1, 'A': 2, 'M': 3, 'DBX': 4, 'DIX': 5, 'L': 6}
BIT_AREAS = ['E', 'A', 'M', 'DBX', 'DIX', 'L']

# Area-crossing pointers (32 bits: area byte, then byte * 8 + bit).
POINTER_AREAS = [('P', 0x80), ('E', 0x81), ('A', 0x82), ('M', 0x83),
                 ('DBX', 0x84), ('DIX', 0x85), ('L', 0x86), ('V', 0x87)]

# Memory-indirect pointer locations (high nibble of the second byte).
DWORD_POINTERS = [('MD', 3), ('DBD', 4), ('DID', 5), ('LD', 6)]
WORD_POINTERS = [('MW', 3), ('DBW', 4), ('DIW', 5), ('LW', 6)]

# Timer and counter operations by the low nibble of FB Ek / FB Fk / BF kp /
# FB Ak / FB Bk.
TIMER_OPS = [(0, 'U'), (1, 'UN'), (2, 'O'), (3, 'ON'), (4, 'X'), (5, 'XN'), (6, 'L'),
             (8, 'FR'), (9, 'LC'), (0xA, 'SA'), (0xB, 'SV'), (0xC, 'SE'), (0xD, 'SS'),
             (0xE, 'SI'), (0xF, 'R')]
COUNTER_OPS = [(0, 'U'), (1, 'UN'), (2, 'O'), (3, 'ON'), (4, 'X'), (5, 'XN'), (6, 'L'),
               (8, 'FR'), (9, 'LC'), (0xA, 'ZR'), (0xB, 'S'), (0xD, 'ZV'), (0xF, 'R')]

# Statement flags and instruction classes the engine tests.
F_JUMP = 0x0004
F_NETWORK_END = 0x0010
F_OPENS = 0x0040
F_CLOSES = 0x0080
F_BLOCK_END = 0x0100
C_PARAMETER = 0x2
C_JUMP = 0x4

SPA_EMPTY = (0x70, 0x0B, 0x00, 0x02)   # the jump over an empty parameter list


def build(lang):
    t = Table(lang)
    w = t.w
    op = t.op

    def line(first, pattern, ranges, template, **kw):
        t.add(first, Line(pattern, ranges, template, **kw))

    # ----------------------------------------------------------------
    # Bit logic with an area nibble: op, area|bit, 16-bit byte address.
    # ----------------------------------------------------------------
    # (first byte, op of areas 1-6, op of areas 9-E, has a 2-byte form)
    long_bit_ops = [(0x00, 'U', 'UN', True), (0x01, 'O', 'ON', True), (0x05, 'X', 'XN', False),
                    (0x09, 'S', 'R', True), (0x41, '=', None, True), (0x49, 'FP', 'FN', False)]
    single = {0x00: ('NOP 0', 0, 'no operation'), 0x01: ('INVI', 0, ''),
              0x05: ('BEB', 0, ''), 0x09: ('NEGI', 0, ''),
              0x41: ('UW', 0, 'AND of the accumulator words'), 0x49: ('OW', 0, '')}
    short_forms = {'U', 'O', 'S', '=', 'UN', 'ON', 'R'}

    def long_bits(first, name_a, name_b, has_short):
        text, flags, note = single[first]
        t.comment(first, '%02X: %s; %s with area nibble, bit and 16-bit byte address'
                  % (first, w(text) if text != 'NOP 0' else text,
                     '/'.join(w(n) for n in (name_a, name_b) if n)))
        line(first, op(text) if ' ' not in text else text, '', tmpl(first, 0), flags=flags, note=note)
        for base, name in ((0, name_a), (8, name_b)):
            if name is None:
                continue
            for area in BIT_AREAS:
                nib = AREA_NIBBLE[area] + base
                low = 0
                if name in short_forms and area in ('E', 'A'):
                    low = 128
                if name in short_forms and area == 'M':
                    low = 256
                cls = C_PARAMETER if area == 'L' else 0
                line(first, op(name, '%s @A[D].@B[e]' % w(area)), '%d-65535 0-7 ' % low,
                     tmpl(first, bits(nib, 4), '0', ('B', 3), ('A', 16)), cls=cls)

    for first, a, b, s in long_bit_ops:
        long_bits(first, a, b, s)

    # ----------------------------------------------------------------
    # Timers and counters, 8-bit number.
    # ----------------------------------------------------------------
    for first, name, area in [(0x02, 'L', 'T'), (0x04, 'FR', 'T'), (0x0C, 'LC', 'T'),
                              (0x14, 'SA', 'T'), (0x1C, 'SV', 'T'), (0x24, 'SE', 'T'),
                              (0x2C, 'SS', 'T'), (0x34, 'SI', 'T'), (0x3C, 'R', 'T'),
                              (0xF8, 'U', 'T'), (0xF9, 'O', 'T'), (0xFC, 'UN', 'T'), (0xFD, 'ON', 'T'),
                              (0x42, 'L', 'Z'), (0x44, 'FR', 'Z'), (0x4C, 'LC', 'Z'),
                              (0x54, 'ZR', 'Z'), (0x5C, 'S', 'Z'), (0x6C, 'ZV', 'Z'), (0x7C, 'R', 'Z'),
                              (0xB8, 'U', 'Z'), (0xB9, 'O', 'Z'), (0xBC, 'UN', 'Z'), (0xBD, 'ON', 'Z')]:
        line(first, op(name, '%s @A[d]' % w(area)), '0-255 ', tmpl(first, ('A', 8)))

    # ----------------------------------------------------------------
    # Load and transfer, 8-bit address.
    # ----------------------------------------------------------------
    for first, name, area in [(0x0A, 'L', 'MB'), (0x0B, 'T', 'MB'), (0x12, 'L', 'MW'), (0x13, 'T', 'MW'),
                              (0x1A, 'L', 'MD'), (0x1B, 'T', 'MD')]:
        line(first, op(name, '%s @A[d]' % area), '0-255 ', tmpl(first, ('A', 8)))
    for first, name, inp, out in [(0x4A, 'L', 'EB', 'AB'), (0x4B, 'T', 'EB', 'AB'),
                                  (0x52, 'L', 'EW', 'AW'), (0x53, 'T', 'EW', 'AW'),
                                  (0x5A, 'L', 'ED', 'AD'), (0x5B, 'T', 'ED', 'AD')]:
        t.comment(first, '%02X: %s %s/%s; byte 0-127 of the second byte inputs, 128-255 outputs'
                  % (first, w(name), w(inp), w(out)))
        line(first, op(name, '%s @A[d]' % w(inp)), '0-127 ', tmpl(first, '0', ('A', 7)))
        line(first, op(name, '%s @A[d]' % w(out)), '0-127 ', tmpl(first, '1', ('A', 7)))

    # ----------------------------------------------------------------
    # Block and network marks, increments, byte constant, shifts.
    # ----------------------------------------------------------------
    t.comment(0x10, '10: BLD; BLD 255 is the network separator')
    line(0x10, 'BLD   255', '', tmpl(0x10, 0xFF), flags=F_NETWORK_END)
    line(0x10, 'BLD   @A[d]', '0-254 ', tmpl(0x10, ('A', 8)))
    # The CALL line stands for the whole statement sequence of a call; its
    # code is the CALL record (BLD number, block type index, number low byte
    # C, instance DB, multi-instance offset, number) that the compiler
    # expands. The record's third byte never follows a BLD in compiled code.
    t.comment(0x10, '10: the CALL record of a CALL line')
    calls = [('CALL FB @A[D], DB @B[D]', '0-65535 1-65535 ', (0x03, 0x03), True),
             ('CALL SFB @A[D], DB @B[D]', '0-65535 1-65535 ', (0x09, 0x0A), True),
             ('CALL FC @A[D]', '0-65535 ', (0x01, 0x07), False),
             ('CALL SFC @A[D]', '0-65535 ', (0x07, 0x09), False)]
    for pattern, rng, (bld, index), instance in calls:
        db = ('B', 16) if instance else '0' * 16
        # Typed, the record has no copy of the number's low byte; listed
        # records carry it.
        line(0x10, pattern, rng, tmpl(0x10, bld, index, 0x00, db, 0x00, 0x00, ('A', 16)))
        line(0x10, pattern, rng, tmpl(0x10, bld, index, ('C', 8), db, 0x00, 0x00, ('A', 16)),
             note='(decode only) with the low byte of the number', decode_only=True)
    # The CALL of a multi-instance names the instance, which the code does
    # not hold: the line shows "CALL #name" from the calling FB's
    # declaration at the record's offset (C, any), written over the block
    # behind CALL. No ranges: the assembler never takes the text.
    for name, bld, index in (('FB', 0x0E, 0x03), ('SFB', 0x10, 0x0A)):
        line(0x10, 'CALL %s @A[D]' % name, '', tmpl(0x10, bld, index, ('C', 8), 0x00, 0x00, ('C', 16), ('A', 16)),
             note='(listed only) the call of a multi-instance', decode_only=True, listed_only=True)
    line(0x11, 'INC   @A[d]', '0-255 ', tmpl(0x11, ('A', 8)))
    line(0x19, 'DEC   @A[d]', '0-255 ', tmpl(0x19, ('A', 8)))
    line(0x28, op('L', 'B#16#@A[2]'), '0-255 ', tmpl(0x28, ('A', 8)))
    line(0x29, 'SLD   @A[d]', '0-32 ', tmpl(0x29, ('A', 8)))
    line(0x71, 'SSD   @A[d]', '0-32 ', tmpl(0x71, ('A', 8)))
    line(0x64, 'RLD   @A[d]', '0-32 ', tmpl(0x64, ('A', 8)))
    line(0x74, 'RRD   @A[d]', '0-32 ', tmpl(0x74, ('A', 8)))
    line(0x61, 'SLW   @A[d]', '0-15 ', tmpl(0x61, '0000', ('A', 4)))
    line(0x69, 'SRW   @A[d]', '0-15 ', tmpl(0x69, '0000', ('A', 4)))

    # ----------------------------------------------------------------
    # Block calls. An FC or SFC call carries the jump over its parameter
    # list (70 0B n): "UC FC 5" alone is the call of an FC without
    # parameters, n = 2; the CALL expansion writes the count of a longer
    # list into the jump. Forms with another count list the same text and
    # keep their code when the line is not edited.
    # ----------------------------------------------------------------
    def fc_call(first, name, prefix, operand, rng, tail_note):
        t.comment(first, '%s: %s FC with the jump over its parameter list%s' % (prefix, w(name), tail_note))
        line(first, op(name, 'FC @A[%s]' % operand[0]), rng, tmpl(*operand[1], *SPA_EMPTY))
        line(first, op(name, 'FC @A[%s]' % operand[0]), rng, tmpl(*operand[1], 0x70, 0x0B, ('B', 16)),
             note='(decode only) parameter list of any length', decode_only=True)
        line(first, op(name, 'FC @A[%s]' % operand[0]), rng, tmpl(*operand[1]),
             note='(decode only) without the jump word', decode_only=True)

    fc_call(0x3D, 'UC', '3D', ('d', (0x3D, ('A', 8))), '0-255 ', '')
    fc_call(0x1D, 'CC', '1D', ('d', (0x1D, ('A', 8))), '0-255 ', '')
    line(0x75, op('UC', 'FB @A[d]'), '0-255 ', tmpl(0x75, ('A', 8)))
    line(0x55, op('CC', 'FB @A[d]'), '0-255 ', tmpl(0x55, ('A', 8)))

    # ----------------------------------------------------------------
    # Data blocks: open, and the DB-qualified operands "DBn.DBW m" that are
    # the open statement followed by the DB operand (two statements of
    # code, one line of text).
    # ----------------------------------------------------------------
    db_followers = []   # (pattern body after 'DBn.', template parts)
    for p, name, width in [(1, 'L', 'DBB'), (2, 'L', 'DBW'), (3, 'L', 'DBD'),
                           (5, 'T', 'DBB'), (6, 'T', 'DBW'), (7, 'T', 'DBD')]:
        db_followers.append((name, '%s @B[D]' % width, '0-65535 ', (0x7E, 0x40 + p, ('B', 16))))
    for first, a, b, s in long_bit_ops:
        for base, name in ((0, a), (8, b)):
            if name is None:
                continue
            db_followers.append((name, 'DBX @B[D].@C[e]', '0-65535 0-7 ',
                                 (first, bits(4 + base, 4), '0', ('C', 3), ('B', 16))))

    t.comment(0x20, '20: %s DB with 8-bit number; then the DB-qualified operands' % w('AUF'))
    line(0x20, op('AUF', 'DB @A[d]'), '0-255 ', tmpl(0x20, ('A', 8)))
    for name, body, rng, follower in db_followers:
        line(0x20, op(name, 'DB@A[d].' + body), '0-255 ' + rng, tmpl(0x20, ('A', 8), *follower))

    # ----------------------------------------------------------------
    # Comparisons.
    # ----------------------------------------------------------------
    for first, suffix in [(0x21, 'I'), (0x31, 'R'), (0x39, 'D')]:
        for cc, rel in [(0x20, '>'), (0x40, '<'), (0x60, '<>'), (0x80, '=='), (0xA0, '>='), (0xC0, '<=')]:
            line(first, rel + suffix, '', tmpl(first, cc))

    # ----------------------------------------------------------------
    # Constants. The assembler tries the forms of one key in file order and
    # takes the first that accepts the text; the 32-bit forms stand first,
    # since a 16-bit form would take the head of a longer constant
    # ("B#(1,2,3,4)": its second operand reads as the number 2). A
    # four-character form takes exactly four characters.
    # ----------------------------------------------------------------
    t.comment(0x38, '38: 32-bit constants; format in the second byte')
    line(0x38, op('L', '0.0'), '', tmpl(0x38, 0x01, ('0', 32)),
         note='REAL zero as it is written; the REAL form would list it as +0.000000e+000')
    line(0x38, op('L', '@A[f]'), '0 ', tmpl(0x38, 0x01, ('A', 32)), note='REAL')
    line(0x38, op('L', '2#@A[b]_@B[b]'), '0-65535 0-65535 ', tmpl(0x38, 0x02, ('A', 16), ('B', 16)),
         note='32 binary digits, high and low word')
    line(0x38, op('L', 'L#@A[V]'), '0-65535 ', tmpl(0x38, 0x03, ('A', 32)), note='DINT')
    line(0x38, op('L', 'P#@A[D].@B[e]'), '0-65535 0-7 ',
         tmpl(0x38, 0x04, 0x00, '00000', ('A', 16), ('B', 3)), note='area-internal pointer')
    for area, code in POINTER_AREAS:
        line(0x38, op('L', 'P#%s @A[D].@B[e]' % w(area)), '0-65535 0-7 ',
             tmpl(0x38, 0x04, code, '00000', ('A', 16), ('B', 3)),
             note='doubtful: the spelling of the periphery area' if area == 'P' else '')
    line(0x38, op('L', "'@A[A]'"), '0 ', tmpl(0x38, 0x05, ('A', 32)), note='four characters')
    line(0x38, op('L', 'B#(@A[d],@B[d],@C[d],@D[d])'), '0-255 0-255 0-255 0-255 ',
         tmpl(0x38, 0x06, ('A', 8), ('B', 8), ('C', 8), ('D', 8)))
    line(0x38, op('L', 'DW#16#@A[w]'), '0 ', tmpl(0x38, 0x07, ('A', 32)))
    line(0x38, op('L', 'T#0MS'), '', tmpl(0x38, 0x09, ('0', 32)))
    line(0x38, op('L', 'T#@A[T]'), '0 ', tmpl(0x38, 0x09, ('A', 32)), note='TIME, milliseconds')
    line(0x38, op('L', 'TOD#@A[X]'), '0-86399999 ', tmpl(0x38, 0x0B, ('A', 32)),
         note='TIME_OF_DAY, milliseconds since midnight')


    t.comment(0x30, '30: 16-bit constants; format in the second byte')
    line(0x30, op('L', '2#@A[b]'), '0-65535 ', tmpl(0x30, 0x02, ('A', 16)))
    line(0x30, op('L', '@A[d]'), '0-65535 ', tmpl(0x30, 0x03, ('A', 16)), note='INT')
    line(0x30, op('L', "'@A[a]'"), '0-65535 ', tmpl(0x30, 0x05, ('A', 16)), note='two characters')
    line(0x30, op('L', 'B#(@A[d],@B[d])'), '0-255 0-255 ', tmpl(0x30, 0x06, ('A', 8), ('B', 8)))
    line(0x30, op('L', 'W#16#@A[h]'), '0-65535 ', tmpl(0x30, 0x07, ('A', 16)))
    line(0x30, op('L', 'C#@A[3]'), '0-2457 ', tmpl(0x30, 0x08, ('A', 16)),
         note='counter value, three BCD digits; digits above 9 are not refused')
    line(0x30, op('L', 'D#@A[x]'), '0 ', tmpl(0x30, 0x0A, ('A', 16)), note='DATE, days since 1990-01-01')
    line(0x30, op('L', 'S5T#0MS'), '', tmpl(0x30, 0x0C, ('0', 16)))
    line(0x30, op('L', 'S5T#@A[t]'), '0 ', tmpl(0x30, 0x0C, ('A', 16)), note='S5TIME')
    line(0x30, op('L', '16#@A[h]'), '0-65535 ', tmpl(0x30, 0x00, ('A', 16)),
         note='format byte 0: a word that a CALL builds (the first word of an ANY); its own spelling, '
              'so that it assembles back to format 0 and not to W#16# (07)')

    # ----------------------------------------------------------------
    # Accumulator arithmetic and word logic.
    # ----------------------------------------------------------------
    line(0x51, 'XOW', '', tmpl(0x51, 0))
    line(0x58, op('+', '@A[d]'), '0-65535 ', tmpl(0x58, 0x00, ('A', 16)), note='add an INT constant')
    line(0x59, '-I', '', tmpl(0x59, 0))
    line(0x79, '+I', '', tmpl(0x79, 0))

    t.comment(0x60, '60: integer, double-integer and real arithmetic')
    for xx, name in [(0x00, '/I'), (0x01, 'MOD'), (0x02, 'ABS'), (0x03, '/R'), (0x04, '*I'),
                     (0x06, 'NEGR'), (0x07, '*R'), (0x08, 'ENT'), (0x09, '-D'), (0x0A, '*D'),
                     (0x0B, '-R'), (0x0D, '+D'), (0x0E, '/D'), (0x0F, '+R'), (0x10, 'SIN'),
                     (0x11, 'COS'), (0x12, 'TAN'), (0x13, 'LN'), (0x14, 'SQRT'), (0x18, 'ASIN'),
                     (0x19, 'ACOS'), (0x1A, 'ATAN'), (0x1B, 'EXP'), (0x1C, 'SQR')]:
        line(0x60, name, '', tmpl(0x60, xx))
    line(0x60, op('+', 'L#@A[V]'), '0-65535 ', tmpl(0x60, 0x05, ('A', 32)), note='add a DINT constant')

    line(0x65, 'BE', '', tmpl(0x65, 0x00), flags=F_BLOCK_END)
    line(0x65, w('BEA'), '', tmpl(0x65, 0x01))

    t.comment(0x68, '68: conversions, shifts by accumulator 2, word logic with constants, MCR, stack')
    for xx, name in [(0x06, 'DTR'), (0x07, 'NEGD'), (0x08, 'ITB'), (0x0A, 'DTB'), (0x0C, 'BTI'),
                     (0x0D, 'INVD'), (0x0E, 'BTD'), (0x12, 'SLW'), (0x13, 'SLD'), (0x17, 'RLD'),
                     (0x18, 'RLDA'), (0x1A, w('TAW')), (0x1B, w('TAD')), (0x1C, 'CLR'), (0x1D, 'SET'),
                     (0x1E, 'ITD'), (0x22, 'SRW'), (0x23, 'SRD'), (0x24, 'SSI'), (0x25, 'SSD'),
                     (0x27, 'RRD'), (0x28, 'RRDA'), (0x2C, 'SAVE'), (0x2D, 'NOT'), (0x2E, 'PUSH'),
                     (0x37, w('UD')), (0x3A, 'MCRA'), (0x3B, 'MCRD'), (0x3C, 'MCR('), (0x3D, ')MCR'),
                     (0x3E, 'POP'), (0x47, 'OD'), (0x4E, 'LEAVE'), (0x57, 'XOD'), (0x5C, 'RND'),
                     (0x5D, 'RND-'), (0x5E, 'RND+'), (0x5F, 'TRUNC')]:
        line(0x68, name, '', tmpl(0x68, xx))
    for xx, name, kind, width in [(0x34, 'UW', 'h', 16), (0x44, 'OW', 'h', 16), (0x54, 'XOW', 'h', 16),
                                  (0x36, 'UD', 'w', 32), (0x46, 'OD', 'w', 32), (0x56, 'XOD', 'w', 32)]:
        prefix = 'W#16#' if width == 16 else 'DW#16#'
        line(0x68, op(name, prefix + '@A[%s]' % kind), '0-65535 ' if width == 16 else '0 ',
             tmpl(0x68, xx, ('A', width)))
    line(0x68, 'SSI   @A[d]', '0-15 ', tmpl(0x68, ('A', 4), '0001'),
         note='count in the high nibble; SSI 0 (68 01) is doubtful')

    # ----------------------------------------------------------------
    # Accumulators, status word, jumps.
    # ----------------------------------------------------------------
    t.comment(0x70, '70: accumulators, status word, jumps with a 16-bit word displacement')
    line(0x70, 'TAK', '', tmpl(0x70, 0x02))
    line(0x70, op('L', 'STW'), '', tmpl(0x70, 0x06))
    line(0x70, op('T', 'STW'), '', tmpl(0x70, 0x07))
    line(0x70, op('LOOP', '@A[v]'), '0-65535 ', tmpl(0x70, 0x08, ('A', 16)), flags=F_JUMP, cls=C_JUMP)
    line(0x70, op('SPL', '@A[v]'), '0-65535 ', tmpl(0x70, 0x09, ('A', 16)), flags=F_JUMP, cls=C_JUMP,
         note='the operand is the number of jumps of the list that follows')
    line(0x70, op('SPA', '@A[v]'), '0-65535 ', tmpl(0x70, 0x0B, ('A', 16)), flags=F_JUMP, cls=C_JUMP)

    # ----------------------------------------------------------------
    # Memory-indirect bit logic: op, pointer|area, pointer address.
    # ----------------------------------------------------------------
    # (first byte, op pointer 3-6 area 1-6, pointer 3-6 area 9-E,
    #  pointer B-E area 1-6, pointer B-E area 9-E)
    for first, ops in [(0x51, ('U', 'O', 'UN', 'ON')), (0x58, ('X', 'S', 'XN', 'R')),
                       (0x59, ('=', 'FP', None, 'FN'))]:
        t.comment(first, '%02X: memory-indirect %s' % (first, ', '.join(w(o) for o in ops if o)))
        for index, name in enumerate(ops):
            if name is None:
                continue
            hi = 8 if index >= 2 else 0
            lo = 8 if index % 2 else 0
            for pointer, pnib in DWORD_POINTERS:
                for area in BIT_AREAS:
                    cls = C_PARAMETER if pointer == 'LD' else 0
                    line(first, op(name, '%s [%s @A[D]]' % (w(area), pointer)), '0-65535 ',
                         tmpl(first, bits(pnib + hi, 4), bits(AREA_NIBBLE[area] + lo, 4), ('A', 16)),
                         cls=cls)

    # ----------------------------------------------------------------
    # Register-indirect bit logic, area-internal: op, area|AR|op, offset.
    # ----------------------------------------------------------------
    t.comment(0x79, '79: area-internal register-indirect bit logic, offset = byte * 8 + bit')
    for area in BIT_AREAS:
        for ar, arbit in (('AR1', 0), ('AR2', 8)):
            for base, ops in ((0, [(0, 'U'), (1, 'UN'), (2, 'O'), (3, 'ON'), (4, 'X'), (5, 'XN')]),
                              (8, [(0, 'S'), (1, 'R'), (2, '='), (4, 'FP'), (5, 'FN')])):
                for code, name in ops:
                    cls = C_PARAMETER if area == 'DIX' and ar == 'AR2' else 0
                    line(0x79, op(name, '%s [%s,P#@A[d].@B[e]]' % (w(area), ar)), '0-8191 0-7 ',
                         tmpl(0x79, bits(AREA_NIBBLE[area] + base, 4), bits(arbit + code, 4),
                              ('A', 13), ('B', 3)), cls=cls)

    # ----------------------------------------------------------------
    # Load and transfer with a 16-bit address: 7E area|op address.
    # ----------------------------------------------------------------
    t.comment(0x7E, '7E: load and transfer with a 16-bit byte address')
    areas_7e = [(0, ('PEB', 'PEW', 'PED'), ('PAB', 'PAW', 'PAD'), 0),
                (1, ('EB', 'EW', 'ED'), ('EB', 'EW', 'ED'), 128),
                (2, ('AB', 'AW', 'AD'), ('AB', 'AW', 'AD'), 128),
                (3, ('MB', 'MW', 'MD'), ('MB', 'MW', 'MD'), 256),
                (4, ('DBB', 'DBW', 'DBD'), ('DBB', 'DBW', 'DBD'), 0),
                (5, ('DIB', 'DIW', 'DID'), ('DIB', 'DIW', 'DID'), 0),
                (6, ('LB', 'LW', 'LD'), ('LB', 'LW', 'LD'), 0)]
    for k, loads, transfers, low in areas_7e:
        for p, (name, operand) in enumerate([('L', loads[0]), ('L', loads[1]), ('L', loads[2])]):
            line(0x7E, op(name, '%s @A[D]' % w(operand)), '%d-65535 ' % low,
                 tmpl(0x7E, bits(k, 4), bits(p + 1, 4), ('A', 16)), cls=C_PARAMETER if k == 6 else 0)
        for p, (name, operand) in enumerate([('T', transfers[0]), ('T', transfers[1]), ('T', transfers[2])]):
            line(0x7E, op(name, '%s @A[D]' % w(operand)), '%d-65535 ' % low,
                 tmpl(0x7E, bits(k, 4), bits(p + 5, 4), ('A', 16)), cls=C_PARAMETER if k == 6 else 0)

    # ----------------------------------------------------------------
    # Flag bits, inputs and outputs, 2-byte forms: bit number in the first
    # byte, one line per first byte.
    # ----------------------------------------------------------------
    for base, name in [(0x80, 'U'), (0x88, 'O'), (0x90, 'S'), (0x98, '='), (0xA0, 'UN'),
                       (0xA8, 'ON'), (0xB0, 'R')]:
        for b in range(8):
            line(base + b, op(name, 'M @A[d].%d' % b), '0-255 ', tmpl(base + b, ('A', 8)))
    for base, name in [(0xC0, 'U'), (0xC8, 'O'), (0xD0, 'S'), (0xD8, '='), (0xE0, 'UN'),
                       (0xE8, 'ON'), (0xF0, 'R')]:
        for b in range(8):
            line(base + b, op(name, '%s @A[d].%d' % (w('E'), b)), '0-127 ', tmpl(base + b, '0', ('A', 7)))
            line(base + b, op(name, '%s @A[d].%d' % (w('A'), b)), '0-127 ', tmpl(base + b, '1', ('A', 7)))

    # ----------------------------------------------------------------
    # Brackets and memory-indirect load and transfer.
    # ----------------------------------------------------------------
    t.comment(0xBA, 'BA: %s(; memory-indirect load and transfer of bytes' % w('U'))
    line(0xBA, w('U('), '', tmpl(0xBA, 0x00), flags=F_OPENS)
    byte_areas = [(0, 'PEB', 'PAB'), (1, 'EB', 'EB'), (2, 'AB', 'AB'), (3, 'MB', 'MB'),
                  (4, 'DBB', 'DBB'), (5, 'DIB', 'DIB'), (6, 'LB', 'LB')]
    word_areas = [(0, 'PEW', 'PAW'), (1, 'EW', 'EW'), (2, 'AW', 'AW'), (3, 'MW', 'MW'),
                  (4, 'DBW', 'DBW'), (5, 'DIW', 'DIW'), (6, 'LW', 'LW'),
                  (8, 'PED', 'PAD'), (9, 'ED', 'ED'), (10, 'AD', 'AD'), (11, 'MD', 'MD'),
                  (12, 'DBD', 'DBD'), (13, 'DID', 'DID'), (14, 'LD', 'LD')]
    for first, areas in ((0xBA, byte_areas), (0xBB, word_areas)):
        if first == 0xBB:
            t.comment(0xBB, 'BB: O(; memory-indirect load and transfer of words and double words')
            line(0xBB, 'O(', '', tmpl(0xBB, 0x00), flags=F_OPENS)
        for name, tbit in (('L', 0), ('T', 8)):
            for pointer, pnib in DWORD_POINTERS:
                for p, load_area, transfer_area in areas:
                    area = load_area if name == 'L' else transfer_area
                    cls = C_PARAMETER if pointer == 'LD' else 0
                    line(first, op(name, '%s [%s @A[D]]' % (w(area), pointer)), '0-65535 ',
                         tmpl(first, bits(tbit + pnib, 4), bits(p, 4), ('A', 16)), cls=cls)

    # ----------------------------------------------------------------
    # Register-indirect load and transfer, area-internal.
    # ----------------------------------------------------------------
    t.comment(0xBE, 'BE: area-internal register-indirect load and transfer')
    for k, loads, transfers, _low in areas_7e:
        for ar, arbase in (('AR1', 0), ('AR2', 8)):
            for p, operand in enumerate(loads):
                cls = C_PARAMETER if k == 5 and ar == 'AR2' else 0
                line(0xBE, op('L', '%s [%s,P#@A[d].@B[e]]' % (w(operand), ar)), '0-8191 0 ',
                     tmpl(0xBE, bits(k, 4), bits(arbase + p + 1, 4), ('A', 13), ('B', 3)), cls=cls)
            for p, operand in enumerate(transfers):
                cls = C_PARAMETER if k == 5 and ar == 'AR2' else 0
                line(0xBE, op('T', '%s [%s,P#@A[d].@B[e]]' % (w(operand), ar)), '0-8191 0 ',
                     tmpl(0xBE, bits(k, 4), bits(arbase + p + 5, 4), ('A', 13), ('B', 3)), cls=cls)

    # ----------------------------------------------------------------
    # Closing bracket, memory-indirect timers and counters.
    # ----------------------------------------------------------------
    t.comment(0xBF, 'BF: closing bracket; timers and counters numbered by a word in memory')
    line(0xBF, ')', '', tmpl(0xBF, 0x00), flags=F_CLOSES)
    for area, ops, base in (('T', TIMER_OPS, 0), ('Z', COUNTER_OPS, 8)):
        for pointer, pnib in WORD_POINTERS:
            for code, name in ops:
                line(0xBF, op(name, '%s [%s @A[D]]' % (w(area), pointer)), '0-65535 ',
                     tmpl(0xBF, bits(base + pnib, 4), bits(code, 4), ('A', 16)),
                     cls=C_PARAMETER if pointer == 'LW' else 0)

    # ----------------------------------------------------------------
    # The FB prefix.
    # ----------------------------------------------------------------
    t.comment(0xFB, 'FB: OR of AND groups, area-crossing register-indirect, data block registers,')
    t.comment(0xFB, '    block calls, FC parameters, timers and counters with 16-bit number')
    line(0xFB, 'O', '', tmpl(0xFB, 0x00))
    for ar, base in (('AR1', 0), ('AR2', 8)):
        for p, (name, width) in enumerate([('L', 'B'), ('L', 'W'), ('L', 'D')]):
            line(0xFB, op(name, '%s [%s,P#@A[d].@B[e]]' % (width, ar)), '0-8191 0 ',
                 tmpl(0xFB, base + p + 1, ('A', 13), ('B', 3)),
                 note='doubtful: one disassembler reads FB 0B/0C for AR2' if ar == 'AR2' and p == 0 else '')
        for p, (name, width) in enumerate([('T', 'B'), ('T', 'W'), ('T', 'D')]):
            line(0xFB, op(name, '%s [%s,P#@A[d].@B[e]]' % (width, ar)), '0-8191 0 ',
                 tmpl(0xFB, base + p + 5, ('A', 13), ('B', 3)))
    for ar, base in (('AR1', 0x10), ('AR2', 0x18)):
        for code, name in [(0, 'U'), (1, 'UN'), (2, 'O'), (3, 'ON'), (4, 'X'), (5, 'XN')]:
            line(0xFB, op(name, '[%s,P#@A[d].@B[e]]' % ar), '0-8191 0-7 ',
                 tmpl(0xFB, base + code, ('A', 13), ('B', 3)))
    for ar, base in (('AR1', 0x20), ('AR2', 0x28)):
        for code, name in [(0, 'S'), (1, 'R'), (2, '='), (4, 'FP'), (5, 'FN')]:
            line(0xFB, op(name, '[%s,P#@A[d].@B[e]]' % ar), '0-8191 0-7 ',
                 tmpl(0xFB, base + code, ('A', 13), ('B', 3)))
    # Calls and opens through a word in memory.
    for pointer, pnib in WORD_POINTERS:
        cls = C_PARAMETER if pointer == 'LW' else 0
        for low, name in [(0, 'UC'), (1, 'CC')]:
            line(0xFB, op(name, 'FC [%s @A[D]]' % pointer), '0-65535 ',
                 tmpl(0xFB, pnib * 16 + low, ('A', 16), *SPA_EMPTY), cls=cls,
                 note='doubtful: the jump word after an indirect FC call' if pnib == 3 and low == 0 else '')
            line(0xFB, op(name, 'FC [%s @A[D]]' % pointer), '0-65535 ',
                 tmpl(0xFB, pnib * 16 + low, ('A', 16)), cls=cls,
                 note='(decode only) without the jump word', decode_only=True)
        for low, name in [(2, 'UC'), (3, 'CC')]:
            line(0xFB, op(name, 'FB [%s @A[D]]' % pointer), '0-65535 ',
                 tmpl(0xFB, pnib * 16 + low, ('A', 16)), cls=cls)
        for low, reg in [(8, 'DB'), (9, 'DI')]:
            line(0xFB, op('AUF', '%s [%s @A[D]]' % (reg, pointer)), '0-65535 ',
                 tmpl(0xFB, pnib * 16 + low, ('A', 16)), cls=cls)
    line(0xFB, op('L', 'DBLG'), '', tmpl(0xFB, 0x3C))
    line(0xFB, op('L', 'DILG'), '', tmpl(0xFB, 0x3D))
    line(0xFB, op('L', 'DBNO'), '', tmpl(0xFB, 0x4C))
    line(0xFB, op('L', 'DINO'), '', tmpl(0xFB, 0x4D))
    # Calls with a 16-bit block number.
    for second, name, kind, rng, spa in [(0x70, 'UC', 'FC', '256-65535 ', True), (0x71, 'CC', 'FC', '256-65535 ', True),
                                         (0x72, 'UC', 'FB', '256-65535 ', False), (0x73, 'CC', 'FB', '256-65535 ', False),
                                         (0x74, 'UC', 'SFC', '0-65535 ', True), (0x75, 'CC', 'SFC', '0-65535 ', True),
                                         (0x76, 'UC', 'SFB', '0-65535 ', False), (0x77, 'CC', 'SFB', '0-65535 ', False)]:
        doubt = 'doubtful: the conditional call of system blocks' if second in (0x75, 0x77) else ''
        if spa:
            line(0xFB, op(name, '%s @A[D]' % kind), rng, tmpl(0xFB, second, ('A', 16), *SPA_EMPTY), note=doubt)
            line(0xFB, op(name, '%s @A[D]' % kind), rng, tmpl(0xFB, second, ('A', 16), 0x70, 0x0B, ('B', 16)),
                 note='(decode only) parameter list of any length', decode_only=True)
            line(0xFB, op(name, '%s @A[D]' % kind), rng, tmpl(0xFB, second, ('A', 16)),
                 note='(decode only) without the jump word', decode_only=True)
        else:
            line(0xFB, op(name, '%s @A[D]' % kind), rng, tmpl(0xFB, second, ('A', 16)), note=doubt)
    line(0xFB, op('AUF', 'DB @A[D]'), '256-65535 ', tmpl(0xFB, 0x78, ('A', 16)))
    for name, body, rng, follower in db_followers:
        line(0xFB, op(name, 'DB@A[D].' + body), '256-65535 ' + rng, tmpl(0xFB, 0x78, ('A', 16), *follower))
    line(0xFB, op('AUF', 'DI @A[D]'), '0-65535 ', tmpl(0xFB, 0x79, ('A', 16)))
    line(0xFB, w('TDB'), '', tmpl(0xFB, 0x7C), note='exchanges the two data block registers')

    # Parameters of an FC, addressed as "[DID n]" with n = twice the
    # parameter's position; the letter before the bracket gives the width
    # (B, W, D; T for a timer, Z for a counter in every mnemonic language)
    # and is blank for bits and blocks.
    t.comment(0xFB, 'FB 80-D8: FC parameters; the operand shows as #name once the FC declares it')
    named = {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x90, 0x91, 0x92, 0x94, 0x95,
             0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
             0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB8, 0xB9, 0xBA, 0xBB, 0xBD, 0xBF,
             0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7, 0xD0, 0xD2, 0xD8}

    def param(second, name, letter, extra=(), **kw):
        body = (' ' if not letter else letter) + '[DID @A[D]]'
        m = w(name)
        pattern = m.ljust(5) + body if len(m) < 5 else m + body
        cls = C_PARAMETER if second in named else 0
        line(0xFB, pattern, '0-65535 ', tmpl(0xFB, second, ('A', 16), *extra), cls=cls, **kw)

    for code, name in [(0, 'U'), (1, 'UN'), (2, 'O'), (3, 'ON'), (4, 'X'), (5, 'XN')]:
        param(0x80 + code, name, '')
    for code, name in [(0, 'S'), (1, 'R'), (2, '='), (4, 'FP'), (5, 'FN')]:
        param(0x90 + code, name, '')
    for code, name in TIMER_OPS:
        param(0xA0 + code, name, 'T')
    for code, name in COUNTER_OPS:
        param(0xB0 + code, name, 'Z')
    for code, name, width in [(1, 'L', 'B'), (2, 'L', 'W'), (3, 'L', 'D'), (5, 'T', 'B'), (6, 'T', 'W'), (7, 'T', 'D')]:
        param(0xC0 + code, name, width)
    line(0xFB, op('L', 'P#[DID @A[D]]'), '0-65535 ', tmpl(0xFB, 0xCB, ('A', 16)),
         note='doubtful: pointer to an FC parameter (CA and CB seen, meaning unsure)')
    line(0xFB, op('L', 'P#[DID @A[D]]'), '0-65535 ', tmpl(0xFB, 0xCA, ('A', 16)),
         note='(decode only) doubtful, see CB', decode_only=True)
    param(0xD0, 'UC', '', SPA_EMPTY, note='call of a BLOCK_FC parameter')
    param(0xD0, 'UC', '', (), note='(decode only) without the jump word', decode_only=True)
    line(0xFB, op('UC', 'FB  [DID @A[D]]'), '0-65535 ', tmpl(0xFB, 0xD2, ('A', 16)), cls=C_PARAMETER,
         note='call of a BLOCK_FB parameter')
    param(0xD8, 'AUF', '', note='open a BLOCK_DB parameter')

    # Timers and counters with a 16-bit number.
    for base, area, ops in ((0xE0, 'T', TIMER_OPS), (0xF0, 'Z', COUNTER_OPS)):
        short = {'U', 'O', 'UN', 'ON', 'L', 'FR', 'LC', 'SA', 'SV', 'SE', 'SS', 'SI', 'R', 'ZR', 'S', 'ZV'}
        for code, name in ops:
            low = 256 if name in short else 0
            line(0xFB, op(name, '%s @A[D]' % w(area)), '%d-65535 ' % low, tmpl(0xFB, base + code, ('A', 16)))

    # ----------------------------------------------------------------
    # The FE prefix: address registers and the shift of a double word.
    # ----------------------------------------------------------------
    t.comment(0xFE, 'FE: address registers; SRD n')
    line(0xFE, 'LAR1  AR2', '', tmpl(0xFE, 0x01))
    line(0xFE, '+AR1  P#@A[d].@B[e]', '0-4095 0-7 ', tmpl(0xFE, 0x02, '0', ('A', 12), ('B', 3)),
         note='offset byte * 8 + bit; doubtful: another reading has byte in bits 0-11')

    def ar_pointer(second, name):
        line(0xFE, op(name, 'P#@A[D].@B[e]'), '0-65535 0-7 ',
             tmpl(0xFE, second, 0x00, '00000', ('A', 16), ('B', 3)))
        for area, code in POINTER_AREAS:
            line(0xFE, op(name, 'P#%s @A[D].@B[e]' % w(area)), '0-65535 0-7 ',
                 tmpl(0xFE, second, code, '00000', ('A', 16), ('B', 3)),
                 cls=C_PARAMETER if area == 'L' else 0)

    ar_pointer(0x03, 'LAR1')
    line(0xFE, 'LAR1', '', tmpl(0xFE, 0x04))
    line(0xFE, 'TAR1', '', tmpl(0xFE, 0x05))
    line(0xFE, '+AR1', '', tmpl(0xFE, 0x06))
    line(0xFE, w('TAR'), '', tmpl(0xFE, 0x08), note='exchanges AR1 and AR2')
    line(0xFE, 'TAR1  AR2', '', tmpl(0xFE, 0x09))
    line(0xFE, '+AR2  P#@A[d].@B[e]', '0-4095 0-7 ', tmpl(0xFE, 0x0A, '0', ('A', 12), ('B', 3)))
    ar_pointer(0x0B, 'LAR2')
    line(0xFE, 'LAR2', '', tmpl(0xFE, 0x0C))
    line(0xFE, 'TAR2', '', tmpl(0xFE, 0x0D))
    line(0xFE, '+AR2', '', tmpl(0xFE, 0x0E))
    for low, name in [(3, 'LAR1'), (7, 'TAR1'), (0xB, 'LAR2'), (0xF, 'TAR2')]:
        for pointer, pnib in DWORD_POINTERS:
            line(0xFE, op(name, '%s @A[D]' % pointer), '0-65535 ', tmpl(0xFE, pnib * 16 + low, ('A', 16)),
                 cls=C_PARAMETER if pointer == 'LD' else 0)
    line(0xFE, 'SRD   @A[d]', '0-32 ', tmpl(0xFE, '11', ('A', 6)),
         note='second byte C0 + n; n above 15 is doubtful')

    # ----------------------------------------------------------------
    # The FF prefix: status bits, brackets, conditional jumps.
    # ----------------------------------------------------------------
    t.comment(0xFF, 'FF: status bits (high nibble condition, low nibble operation), brackets, jumps')
    conditions = [(0x0, 'OS'), (0x1, 'OV'), (0x2, '>0'), (0x4, '<0'), (0x5, 'UO'), (0x6, '<>0'),
                  (0x8, '==0'), (0xA, '>=0'), (0xC, '<=0'), (0xE, 'BIE')]
    for cond, name in conditions:
        for code, opname in [(0, 'U'), (1, 'UN'), (2, 'O'), (3, 'ON'), (4, 'X'), (5, 'XN')]:
            line(0xFF, op(opname, w(name)), '', tmpl(0xFF, cond * 16 + code))
    for second, name in [(0xF1, 'UN('), (0xF3, 'ON('), (0xF4, 'X('), (0xF5, 'XN(')]:
        line(0xFF, w(name), '', tmpl(0xFF, second), flags=F_OPENS)
    line(0xFF, 'NOP 1', '', tmpl(0xFF, 0xFF))
    for cond, name in [(0x0, 'SPS'), (0x1, 'SPO'), (0x2, 'SPP'), (0x4, 'SPM'), (0x5, 'SPU'),
                       (0x6, 'SPN'), (0x7, 'SPBIN'), (0x8, 'SPZ'), (0x9, 'SPBNB'), (0xA, 'SPPZ'),
                       (0xB, 'SPBN'), (0xC, 'SPMZ'), (0xD, 'SPBB'), (0xE, 'SPBI'), (0xF, 'SPB')]:
        line(0xFF, op(name, '@A[v]'), '0-65535 ', tmpl(0xFF, cond * 16 + 8, ('A', 16)),
             flags=F_JUMP, cls=C_JUMP)
    return t


HEADER = """\
; Instruction table of the S7 instruction set (MC7), {language}.
; {french}
; One line per statement form: key|pattern|ranges|template|flags|class
;  key       the pattern's text before its first operand, without blanks
;  pattern   the statement as listed; @A[k] is operand A of kind k
;            (e bit, d number printed signed, D 16-bit number,
;            v and V signed with sign, h 4 hex digits, 2 and 3 hex digits,
;            w 8 hex digits, b and B binary, a and A characters,
;            f REAL, t S5TIME, T TIME, x DATE, X TIME_OF_DAY)
;  ranges    the values the assembler takes, one list per operand and
;            each ended by a blank; 0 stands for an operand without a check
;  template  one entry per code bit: 0, 1 or the operand letter
;  flags     4 jump to a label, 10 network end, 40 opens and 80 closes a
;            bracket, 100 block end
;  class     2 the operand may name a declared variable, 4 relative jump
; Lines of one first code byte stand together, longer forms win over
; shorter ones, and of two equal ones the first is listed. A form marked
; "decode only" lists code that the assembler writes in another form, and one
; "listed only" has no ranges: the assembler takes none of its texts.
; Written by scripts/adef/mc7_tables.py; change the script, not this file.
"""


def render(pack):
    lang = LANGUAGES[pack]
    t = build(lang)
    language = {'tarlons7g': 'German mnemonics', 'tarlons7e': 'English (international) mnemonics',
                'tarlons7f': 'French instruction set'}[pack]
    french = ('Le jeu d\'instructions français emploie les mnémoniques internationales.'
              if pack == 'tarlons7f' else 'Mnemonic language of the pack %s.' % pack)
    out = [HEADER.format(language=language, french=french)]
    for first in t.order:
        for item in t.groups[first]:
            if isinstance(item, Comment):
                out.append('; ' + item.text + '\n')
                continue
            key = item.pattern.split('@', 1)[0].replace(' ', '').upper()[:16]
            fields = [key, item.pattern, item.ranges, item.template, '%x' % item.flags, '%x' % item.cls]
            text = '|'.join(fields)
            if item.note:
                text += ' ; ' + item.note
            check_line(text, item)
            out.append(text + '\n')
    return ''.join(out)


def check_line(text, item):
    assert len(text.encode('cp1252')) <= 255, text
    key = text.split('|', 1)[0]
    assert 0 < len(key) <= 16, text
    assert len(item.pattern) <= 32, item.pattern
    letters = [c for c in item.pattern.split('@')[1:]]
    assert item.pattern.count('@') <= 4, text
    operands = [p[0] for p in letters]
    assert operands == ['A', 'B', 'C', 'D'][:len(operands)], text
    ranges = item.ranges.split(' ')
    assert item.ranges == '' or item.ranges.endswith(' '), text
    assert len([r for r in ranges if r]) == (0 if item.listed_only else len(operands)), text
    used = set(c for c in item.template if c.isalpha())
    assert used == set(operands) | (used - set(operands)) and set(operands) <= used, text
    first = item.template.replace(' ', '')[:8]
    assert set(first) <= {'0', '1'}, text


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--check', action='store_true', help='compare instead of writing')
    args = parser.parse_args()
    files = {ROOT / 'resources' / (pack + '.pack') / 'text' / 'ADEF.TXT': render(pack) for pack in LANGUAGES}
    return write_or_check(files, args.check, 'scripts/adef/mc7_tables.py')


if __name__ == '__main__':
    sys.exit(main())
