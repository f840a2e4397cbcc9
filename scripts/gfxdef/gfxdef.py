#!/usr/bin/env python3
"""Writes the graphic editor's definitions of every resource pack: the box
definitions FDEF.TXT (function block diagram) and KDEF.TXT (ladder diagram)
beside the instruction table ADEF.TXT, and strings-graphic.txt with the
graphic keywords (19000-19109), the constant prefixes (20353) and the head
word of a layer's text form (10304).

One description serves the four mnemonic sets: S5 and S7, each with German
and international mnemonics (the French packs carry the international ones,
as their instruction tables do). A box is written once with symbolic
operations; each set spells them, and a box whose statements a set does not
have is left out of that set's files.

    scripts/gfxdef/gfxdef.py            write the files
    scripts/gfxdef/gfxdef.py --check    fail when a file differs
"""

import argparse
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / 'adef'))
from outputs import write_or_check  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]

PACKS = {'tarlonger': 'S5G', 'tarloneng': 'S5E', 'tarlonfra': 'S5E',
         'tarlons7g': 'S7G', 'tarlons7e': 'S7E', 'tarlons7f': 'S7E'}

# The head word of a layer's text form: the same in every language, so that
# undo entries and the clipboard survive a switch of language.
LAYER_HEAD = 'TARLON-GFX-LAYER'

# ---------------------------------------------------------------------------
# Spellings of the operations, per mnemonic set. None: the set has no such
# statement. The operation is what stands in the operation column; a box
# pattern pads it to the column's five characters.

COMMON = {
    'ASSIGN': '=', 'SET': 'S', 'RESET': 'R', 'LOAD': 'L', 'LOADC': 'LC', 'TRANSFER': 'T',
    'ORB': 'O(', 'CLOSE': ')', 'OR': 'O', 'ORN': 'ON', 'BE': 'BE', 'NOP': 'NOP', 'BLD': 'BLD',
    'RETON': 'SS', 'TIMER': 'T', 'FB': 'FB', 'TAK': 'TAK', 'ENT': 'ENT',
    'SLW': 'SLW', 'SLD': 'SLD', 'SRW': 'SRW', 'RLD': 'RLD', 'RRD': 'RRD', 'XOW': 'XOW', 'OW': 'OW',
}

S5 = dict(COMMON, **{
    'XOR': None, 'XORN': None, 'XORB': None, 'NETEND': '***', 'UNSHOWABLE': 'STP',
    'FX': 'FX', 'OB': 'OB', 'PB': 'PB', 'SB': 'SB', 'SES': None, 'SEF': None,
    'DEF': 'DEF', 'DUF': 'DUF', 'DED': 'DED', 'DUD': 'DUD', 'FDG': 'FDG', 'GFD': 'GFD',
    'DEC': 'D', 'INC': 'I', 'ADDBF': ('ADD', 'BF '), 'ADDKF': ('ADD', 'KF '), 'ADDDH': ('ADD', 'DH '),
    'ADDF': '+F', 'SUBF': '-F', 'MULF': 'xF', 'DIVF': ':F', 'ADDG': '+G', 'SUBG': '-G', 'MULG': 'xG',
    'DIVG': ':G', 'ADDD': '+D', 'SUBD': '-D',
    'EQF': '!=F', 'NEF': '><F', 'GTF': '>F', 'GEF': '>=F', 'LTF': '<F', 'LEF': '<=F',
    'EQD': '!=D', 'NED': '><D', 'GTD': '>D', 'GED': '>=D', 'LTD': '<D', 'LED': '<=D',
    'EQG': '!=G', 'NEG': '><G', 'GTG': '>G', 'GEG': '>=G', 'LTG': '<G', 'LEG': '<=G',
    'SETRLO': None, 'CLRRLO': None, 'SWAPDB': None,
    'ACCU1': None, 'ACCU2': None,
})

S5G = dict(S5, **{
    'AND': 'U', 'ANDN': 'UN', 'ANDB': 'U(', 'PULSE': 'SI', 'EXTP': 'SV', 'ONDL': 'SE', 'OFFDL': 'SA',
    'CUP': 'ZV', 'CDN': 'ZR', 'COUNTER': 'Z', 'BEU': 'BEA', 'BEC': 'BEB', 'JU': 'SPA', 'JC': 'SPB',
    'FXU': 'BA', 'FXC': 'BAB', 'ADB': ('A', 'DB '), 'EDB': ('E', 'DB '), 'AXDX': ('AX', 'DX '),
    'EXDX': ('EX', 'DX '), 'AS': 'AS', 'AF': 'AF', 'SVW': 'SVW', 'SVD': 'SVD',
    'KEW': 'KEW', 'KZW': 'KZW', 'KZD': 'KZD', 'UW': 'UW', 'ACCU1': 'AKKU1', 'ACCU2': 'AKKU2',
})

S5E = dict(S5, **{
    'AND': 'A', 'ANDN': 'AN', 'ANDB': 'A(', 'PULSE': 'SP', 'EXTP': 'SE', 'ONDL': 'SD', 'OFFDL': 'SF',
    'CUP': 'CU', 'CDN': 'CD', 'COUNTER': 'C', 'BEU': 'BEU', 'BEC': 'BEC', 'JU': 'JU', 'JC': 'JC',
    'FXU': 'DO', 'FXC': 'DOC', 'ADB': ('C', 'DB '), 'EDB': ('G', 'DB '), 'AXDX': ('CX', 'DX '),
    'EXDX': ('GX', 'DX '), 'AS': 'IA', 'AF': 'RA', 'SVW': 'SSW', 'SVD': 'SSD',
    'KEW': 'CFW', 'KZW': 'CSW', 'KZD': 'CSD', 'UW': 'AW', 'ACCU1': 'ACCU1', 'ACCU2': 'ACCU2',
})

S7 = dict(COMMON, **{
    'XOR': 'X', 'XORN': 'XN', 'XORB': 'X(', 'NETEND': None, 'FX': 'FC', 'OB': None, 'PB': None,
    'SB': None, 'EDB': None, 'AXDX': None, 'EXDX': None, 'AS': None, 'AF': None, 'SES': None,
    'SEF': None, 'FXU': 'CALL', 'FXC': 'CC', 'JU': 'CALL', 'JC': 'CC',
    'SVW': 'SSI', 'SVD': 'SSD', 'KEW': 'INVI', 'KZW': 'NEGI', 'KZD': 'NEGD',
    'DEF': 'BTI', 'DUF': 'ITB', 'DED': 'BTD', 'DUD': 'DTB', 'FDG': 'DTR', 'GFD': 'RND',
    'DEC': 'DEC', 'INC': 'INC', 'ADDBF': ('+', ''), 'ADDKF': ('+', 'L#'), 'ADDDH': None,
    'ADDF': '+I', 'SUBF': '-I', 'MULF': '*I', 'DIVF': '/I', 'ADDG': '+R', 'SUBG': '-R', 'MULG': '*R',
    'DIVG': '/R', 'ADDD': '+D', 'SUBD': '-D',
    'EQF': '==I', 'NEF': '<>I', 'GTF': '>I', 'GEF': '>=I', 'LTF': '<I', 'LEF': '<=I',
    'EQD': '==D', 'NED': '<>D', 'GTD': '>D', 'GED': '>=D', 'LTD': '<D', 'LED': '<=D',
    'EQG': '==R', 'NEG': '<>R', 'GTG': '>R', 'GEG': '>=R', 'LTG': '<R', 'LEG': '<=R',
    'SETRLO': 'SET', 'CLRRLO': 'CLR',
})

S7G = dict(S7, **{
    'AND': 'U', 'ANDN': 'UN', 'ANDB': 'U(', 'PULSE': 'SI', 'EXTP': 'SV', 'ONDL': 'SE', 'OFFDL': 'SA',
    'CUP': 'ZV', 'CDN': 'ZR', 'COUNTER': 'Z', 'BEU': 'BEA', 'BEC': 'BEB', 'ADB': ('AUF', ''),
    'UW': 'UW', 'UNSHOWABLE': 'SPL', 'SWAPDB': 'TDB', 'ACCU1': 'AKKU1', 'ACCU2': 'AKKU2',
})

S7E = dict(S7, **{
    'AND': 'A', 'ANDN': 'AN', 'ANDB': 'A(', 'PULSE': 'SP', 'EXTP': 'SE', 'ONDL': 'SD', 'OFFDL': 'SF',
    'CUP': 'CU', 'CDN': 'CD', 'COUNTER': 'C', 'BEU': 'BEU', 'BEC': 'BEC', 'ADB': ('OPN', ''),
    'UW': 'AW', 'UNSHOWABLE': 'JL', 'SWAPDB': 'CDB', 'ACCU1': 'ACCU1', 'ACCU2': 'ACCU2',
})

SETS = {'S5G': S5G, 'S5E': S5E, 'S7G': S7G, 'S7E': S7E}

# ---------------------------------------------------------------------------
# Keywords: text id -> symbolic operation; the keyword is the operation with
# the blank that ends it, so that it never matches a longer operation.

KEYWORD_OPS = {
    19000: 'ASSIGN', 19001: 'AND', 19002: 'BE', 19003: 'JU', 19004: 'JC', 19005: 'FXU', 19006: 'FXC',
    19007: 'OR', 19008: 'NOP', 19009: 'ORB', 19010: 'ANDB', 19011: 'CLOSE', 19012: 'ANDN', 19013: 'ORN',
    19014: 'PULSE', 19015: 'OFFDL', 19016: 'ONDL', 19017: 'RETON', 19018: 'EXTP',
    19019: 'EQF', 19020: 'NEF', 19021: 'GEF', 19022: 'LEF', 19023: 'GTF', 19024: 'LTF',
    19025: 'SET', 19026: 'RESET', 19027: 'CUP', 19028: 'CDN', 19029: 'FX', 19030: 'FB',
    19031: 'UNSHOWABLE', 19032: 'BEU', 19033: 'BEC', 19034: 'LOAD', 19035: 'LOADC', 19036: 'TRANSFER',
    19037: 'NETEND', 19038: 'ADB', 19039: 'AXDX', 19040: 'EDB', 19041: 'EXDX',
    19047: 'AS', 19048: 'AF', 19049: 'SES', 19050: 'SEF', 19051: 'TAK', 19052: 'ENT',
    19053: 'ADDF', 19054: 'SUBF', 19055: 'MULF', 19056: 'DIVF', 19057: 'ADDG', 19058: 'SUBG',
    19059: 'MULG', 19060: 'DIVG', 19061: 'ADDD', 19062: 'SUBD', 19063: 'ADDBF',
    19064: 'XOW', 19065: 'UW', 19066: 'OW', 19067: 'KEW', 19068: 'KZW', 19069: 'KZD',
    19070: 'SLW', 19071: 'SLD', 19072: 'SRW', 19073: 'RLD', 19074: 'RRD', 19075: 'SVW', 19076: 'SVD',
    19077: 'DEF', 19078: 'DED', 19079: 'DUF', 19080: 'DUD', 19081: 'FDG', 19082: 'GFD',
    19083: 'ADDKF', 19084: 'ADDDH',
    19085: 'EQD', 19086: 'NED', 19087: 'GED', 19088: 'LED', 19089: 'GTD', 19090: 'LTD',
    19091: 'EQG', 19092: 'NEG', 19093: 'GEG', 19094: 'LEG', 19095: 'GTG', 19096: 'LTG',
    19098: 'DEC', 19099: 'INC', 19100: 'BLD', 19101: 'XOR', 19102: 'XORB', 19103: 'XORN',
    19104: 'SETRLO', 19105: 'CLRRLO', 19106: 'OB', 19107: 'PB', 19108: 'SB', 19109: 'SWAPDB',
}

# Operand texts of the operand slots. 19043: the area names by group - 1;
# 19044: the size names by size (item 11 the data block, 7-13 the blocks in
# the order of their operand kinds 0x87-0x8D: SB, FB, OB, PB, DB, FX, DX).
OPERAND_TEXTS = {
    'S5G': {19043: ['E', 'A', 'M', 'S', 'D', 'T', 'Z', '', '', '', 'P', 'Q', 'O'],
            19044: ['', '', 'B', 'L', 'R', 'W', 'D', 'SB', 'FB', 'OB', 'PB', 'DB', 'FX', 'DX', 'Y', 'B']},
    'S5E': {19043: ['I', 'Q', 'F', 'S', 'D', 'T', 'C', '', '', '', 'P', 'O', 'G'],
            19044: ['', '', 'B', 'L', 'R', 'W', 'D', 'SB', 'FB', 'OB', 'PB', 'DB', 'FX', 'DX', 'Y', 'Y']},
    'S7G': {19043: ['E', 'A', 'M', 'L', 'DB', 'T', 'Z', '', '', '', 'PE', 'PA', 'DI'],
            19044: ['', '', 'B', 'B', 'B', 'W', 'D', 'SFB', 'FB', 'OB', 'FC', 'DB', 'SFC', 'DI', 'B', 'B']},
    'S7E': {19043: ['I', 'Q', 'M', 'L', 'DB', 'T', 'C', '', '', '', 'PI', 'PQ', 'DI'],
            19044: ['', '', 'B', 'B', 'B', 'W', 'D', 'SFB', 'FB', 'OB', 'FC', 'DB', 'SFC', 'DI', 'B', 'B']},
}
EMPTY_OPERAND = '???'


def operand_prefixes(first, s7):
    """20408: the operand prefixes of the graphic cells, 67 items in the
    order of the cell parser's kind table (the cross-reference's operand
    list 20365 has an order of its own)."""
    items = first + [''] * (67 - len(first))
    if s7:
        items[56:62] = ['W#16#', 'DW#16#', 'B#16#', '2#', 'B#(', 'C#']
        items[62] = 'L'
        items[63] = '+'
    else:
        items[62] = 'S'
    items[66] = 'P#'
    return items


S5_PREFIX_TAIL = ['SD', 'SW', 'SY', 'KT', 'FB', 'DH', 'DL', 'DR', 'DW', 'DD', 'DB', 'DX', 'D', 'T']
S5_PREFIX_END = ['PB', '', 'OB', 'SB', 'FX', 'KM', 'KH', 'KC', 'KY', 'KB', 'KF', '', 'KZ', 'KG', 'PY', 'PW']
S7_PREFIX_TAIL = ['LD', 'LW', 'LB', '', 'FB', '', 'DBB', 'DIB', 'DBW', 'DBD', 'DB', 'DI', 'DBX', 'T']
S7_PREFIX_END = ['FC', '', 'OB', 'SFB', 'SFC', '', '', '', '', '', '', 'S5T#', '', '']
OPERAND_PREFIXES = {
    'S5G': operand_prefixes(['ED', 'EW', 'EB', 'E', 'AD', 'AW', 'AB', 'A', 'MD', 'MW', 'MB', 'M']
                            + S5_PREFIX_TAIL + ['Z'] + S5_PREFIX_END, False),
    'S5E': operand_prefixes(['ID', 'IW', 'IB', 'I', 'QD', 'QW', 'QB', 'Q', 'FD', 'FW', 'FY', 'F']
                            + S5_PREFIX_TAIL + ['C'] + S5_PREFIX_END, False),
    'S7G': operand_prefixes(['ED', 'EW', 'EB', 'E', 'AD', 'AW', 'AB', 'A', 'MD', 'MW', 'MB', 'M']
                            + S7_PREFIX_TAIL + ['Z'] + S7_PREFIX_END + ['PEB', 'PEW'], True),
    'S7E': operand_prefixes(['ID', 'IW', 'IB', 'I', 'QD', 'QW', 'QB', 'Q', 'MD', 'MW', 'MB', 'M']
                            + S7_PREFIX_TAIL + ['C'] + S7_PREFIX_END + ['PIB', 'PIW'], True),
}
assert all(len(items) == 67 and items[25] == 'T' and items[29] == 'OB' for items in OPERAND_PREFIXES.values())
# 20353: the prefixes of constants; items 10-16 are the S7 forms of fixed width.
CONSTANT_PREFIXES = {
    'S5': ['KB', 'KF', 'KG', 'KH', 'KM', 'KY', 'KZ', 'KC', 'KT', 'DH',
           'W#16#', 'DW#16#', 'P#', '2#', 'B#', 'C#', 'S5T#'],
    'S7': ['L#', 'KF', 'KG', 'KH', 'KM', 'KY', 'KZ', 'KC', 'KT', 'DH',
           'W#16#', 'DW#16#', 'P#', '2#', 'B#', 'C#', 'S5T#'],
}


# Messages of the box library and the box recognition, in the language packs.
MESSAGES = {
    'tarlonger': {
        5501: 'Für diese Box gibt es keine Vorlage.',
        5511: 'Ein Anweisungsmuster einer Box nennt einen Parameter außerhalb von 0 bis 63.',
        5513: 'Die Boxdefinitionen für FUP (FDEF.TXT) sind fehlerhaft.',
        5514: 'Die Boxdefinitionen für KOP (KDEF.TXT) sind fehlerhaft.',
        5515: 'Ein Elementbild konnte nicht geladen werden.',
        5516: 'Ein Kontaktbild konnte nicht geladen werden.',
        5517: 'Ein Boxname ist länger als 31 Zeichen.',
        5518: 'Eine Box enthält ein unbekanntes Zeichenelement.',
        5519: 'Eine Box hat mehr als 70 Zeichenelemente.',
        5520: 'Eine Box enthält ein unbekanntes Anschlusszeichen.',
        5521: 'Eine Box hat mehr als 64 Anschlüsse.',
        5522: 'Eine Box hat mehr als 64 Anweisungsmuster.',
    },
    'tarloneng': {
        5501: 'There is no template for this box.',
        5511: 'A statement pattern of a box names a parameter outside 0 to 63.',
        5513: 'The FBD box definitions (FDEF.TXT) are faulty.',
        5514: 'The LAD box definitions (KDEF.TXT) are faulty.',
        5515: 'An element picture could not be loaded.',
        5516: 'A contact picture could not be loaded.',
        5517: 'A box name is longer than 31 characters.',
        5518: 'A box holds an unknown drawing element.',
        5519: 'A box has more than 70 drawing elements.',
        5520: 'A box holds an unknown pin character.',
        5521: 'A box has more than 64 pins.',
        5522: 'A box has more than 64 statement patterns.',
    },
    'tarlonfra': {
        5501: "Il n'existe pas de modèle pour cette boîte.",
        5511: "Un modèle d'instruction d'une boîte nomme un paramètre hors de 0 à 63.",
        5513: 'Les définitions des boîtes LOG (FDEF.TXT) sont erronées.',
        5514: 'Les définitions des boîtes CONT (KDEF.TXT) sont erronées.',
        5515: "Une image d'élément n'a pas pu être chargée.",
        5516: "Une image de contact n'a pas pu être chargée.",
        5517: 'Un nom de boîte dépasse 31 caractères.',
        5518: 'Une boîte contient un élément de dessin inconnu.',
        5519: 'Une boîte a plus de 70 éléments de dessin.',
        5520: 'Une boîte contient un caractère de connexion inconnu.',
        5521: 'Une boîte a plus de 64 connexions.',
        5522: "Une boîte a plus de 64 modèles d'instruction.",
    },
}


def keyword(op):
    if op is None:
        return ''
    if isinstance(op, tuple):
        name, operand = op
        return name.ljust(5) + operand if operand else name + ' '
    return op + ' '


def escape(text):
    out = text.replace('\\', '\\\\').replace('\n', '\\n')
    if out.endswith(' '):
        out = out[:-1] + '\\x20'
    return out


def render_strings(pack):
    set_name = PACKS[pack]
    ops = SETS[set_name]
    lines = ['# Graphic editor: the keywords of the statement classification (19000-19109),',
             '# the constant prefixes of operand texts (20353), the operand prefixes of',
             '# the graphic cells (20408, in the order of their kinds) and the head word of a',
             '# layer\'s text form (10304, the same in every language). Written by',
             '# scripts/gfxdef/gfxdef.py; an empty text: the instruction set has no such',
             '# statement, and it never matches. In the language packs also the messages',
             '# of the box definitions (5501, 5511, 5513-5522).']
    texts = {10304: LAYER_HEAD, 19042: ops['ACCU1'], 19097: ops['ACCU2'], 19045: EMPTY_OPERAND,
             19046: '', 20353: '\n'.join(CONSTANT_PREFIXES[set_name[:2]]),
             20408: '\n'.join(OPERAND_PREFIXES[set_name])}
    for number, items in OPERAND_TEXTS[set_name].items():
        texts[number] = '\n'.join(items)
    for number, op in KEYWORD_OPS.items():
        texts[number] = keyword(ops.get(op))
    texts.update(MESSAGES.get(pack, {}))
    for number in sorted(texts):
        lines.append('%d\t%s' % (number, escape(texts[number])))
    return '\n'.join(lines) + '\n'


# ---------------------------------------------------------------------------
# Boxes. A pin: (connector, label, pin letters). Connector: 'E' input or 'A'
# output, then where its operand stands ('O' own operand on the top row, 'L'
# left, 'R' right, 'M' in the cell), then the level ('0' top, '1' middle, '2'
# bottom). A pattern: (parameter, group, accumulator letter, operation,
# operand prefix or None for a statement without operand); the operation
# 'XBLOCK' is a whole logic block. The patterns of an optional input carry the
# input's pin numbers as their two group digits.

def p(param, group, letter, op, operand=None):
    return (param, group, letter, op, operand)


def xblock(param, group=0):
    return (param, group, ' ', 'XBLOCK', None)


# The values out (DU, DE) stand at the top of their rows, each in a row of
# its own, clear of the result Q at the box's foot.
TIMER_PINS = [('EL0', 'S', 'EI'), ('EL1', 'TW', 'EW'), ('EL2', 'R', 'EI'), ('AR0', 'DU', 'AW'),
              ('AR0', 'DE', 'AW'), ('AR2', 'Q', 'AI'), ('EO0', '', 'T')]
COUNTER_PINS = [('EL0', 'ZV', 'EI'), ('EL0', 'ZR', 'EI'), ('EL1', 'S', 'EI'), ('EL1', 'ZW', 'EW'),
                ('EL2', 'R', 'EI'), ('AR0', 'DU', 'AW'), ('AR0', 'DE', 'AW'), ('AR2', 'Q', 'AI'),
                ('EO0', '', 'Z')]
# Two values on one row: the first at its top, the second at its foot.
TWO_IN_ONE_OUT = [('EL0', 'IN1', 'EW'), ('EL2', 'IN2', 'EW'), ('AR1', 'OUT', 'AW')]
ONE_IN_ONE_OUT = [('EL1', 'IN', 'EW'), ('AR1', 'OUT', 'AW')]


def timer_patterns(op, second_form):
    # An optional input's patterns carry the input's pin as their group.
    tail = [p(7, 0x44, ' ', 'LOAD', 'TIMER'), p(4, 0x44, 'C', 'TRANSFER', ''),
            p(7, 0x55, ' ', 'LOADC', 'TIMER'), p(5, 0x55, 'C', 'TRANSFER', ''),
            p(7, 0x66, ' ', 'AND', 'TIMER')]
    if second_form:
        # the reset comes first: the logic before the box feeds R
        return [p(7, 0, ' ', 'RESET', 'TIMER'), xblock(1), p(2, 0, ' ', 'LOAD', ''),
                p(7, 0, ' ', op, 'TIMER')] + tail
    return [p(2, 0, ' ', 'LOAD', ''), p(7, 0, ' ', op, 'TIMER'), xblock(3, 0x33),
            p(7, 0x33, ' ', 'RESET', 'TIMER')] + tail


def counter_patterns(op, other, second_form):
    own = 9
    head = [p(own, 0, ' ', op, 'COUNTER')]
    if second_form:
        head = [p(own, 0, ' ', 'RESET', 'COUNTER'), xblock(1)] + head
    body = [xblock(2, 0x22), p(own, 0x22, ' ', other, 'COUNTER'),
            xblock(3, 0x34), p(4, 0x34, ' ', 'LOAD', ''), p(own, 0x34, ' ', 'SET', 'COUNTER')]
    if not second_form:
        body += [xblock(5, 0x55), p(own, 0x55, ' ', 'RESET', 'COUNTER')]
    tail = [p(own, 0x66, ' ', 'LOAD', 'COUNTER'), p(6, 0x66, 'C', 'TRANSFER', ''),
            p(own, 0x77, ' ', 'LOADC', 'COUNTER'), p(7, 0x77, 'C', 'TRANSFER', ''),
            p(own, 0x88, ' ', 'AND', 'COUNTER')]
    return head + body + tail


def two_operand(op):
    return [p(1, 0, 'B', 'LOAD', ''), p(2, 0, 'D', 'LOAD', ''), p(0, 0, ' ', op),
            p(3, 0x33, 'C', 'TRANSFER', '')]


def one_operand(op, with_count=False):
    middle = p(2, 0, ' ', op, '') if with_count else p(0, 0, ' ', op)
    out = 3 if with_count else 2
    return [p(1, 0, 'A', 'LOAD', ''), middle, p(out, out * 0x11, 'C', 'TRANSFER', '')]


# Each box: name, caption, picture strip (logic only), pins, patterns,
# template flags, and the kind of drawing ('box', 'contact', 'coil').
BOXES = []


def box(name, caption, pins, patterns, flags=0, kind='box', lad=True, fbd=True):
    BOXES.append(dict(name=name, caption=caption, pins=pins, patterns=patterns, flags=flags, kind=kind,
                      lad=lad, fbd=fbd))


def define_boxes():
    own = [('EO0', '', 'EI')]
    # logic: contacts in LAD, AND/OR/XOR boxes in FBD
    for name, caption, op, negated in [('UND+', '&', 'AND', False), ('ODER+', '>=1', 'OR', False),
                                       ('XODER+', 'XOR', 'XOR', False), ('UNDNICHT', '&', 'ANDN', True),
                                       ('ODERNICHT', '>=1', 'ORN', True), ('XODERNICHT', 'XOR', 'XORN', True)]:
        box(name, caption, [('EL1', '', 'EI'), ('AR1', '', 'AI')], [p(1, 0, ' ', op, '')],
            kind='contact-negated' if negated else 'contact')
    for name, caption, op in [('GLEICH', '', 'ASSIGN'), ('SETZ', 'S', 'SET'), ('RUECK', 'R', 'RESET')]:
        box(name, caption, own, [p(1, 0, ' ', op, '')], flags=0x20, kind='coil')
    box('ZWISCHENMERKER', '#', own, [p(1, 0, ' ', 'ASSIGN', ''), p(1, 0, ' ', 'AND', '')], flags=0x20,
        kind='coil')
    for name, caption, op in [('UNDKLAMMER', '&', 'ANDB'), ('ODERKLAMMER', '>=1', 'ORB'),
                              ('XODERKLAMMER', 'XOR', 'XORB')]:
        box(name, caption, [('EL1', '', 'EI'), ('AR1', '', 'AI')], [p(0, 0, ' ', op)])
    box('UEBERTRAGE', 'MOVE', ONE_IN_ONE_OUT, [p(1, 0, 'A', 'LOAD', ''), p(2, 0, 'C', 'TRANSFER', '')])
    # timers, first and second forms
    for name, caption, op in [('SIT', 'SI', 'PULSE'), ('SVT', 'SV', 'EXTP'), ('SET', 'SE', 'ONDL'),
                              ('SST', 'SS', 'RETON'), ('SAT', 'SA', 'OFFDL')]:
        box(name, caption, TIMER_PINS, timer_patterns(op, False))
        box('V' + name, caption, [TIMER_PINS[2], TIMER_PINS[1], TIMER_PINS[0]] + TIMER_PINS[3:],
            timer_patterns(op, True))
    for name, caption, op, other in [('Zähler Vorwärts', 'ZV', 'CUP', 'CDN'),
                                     ('Zähler Rückwärts', 'ZR', 'CDN', 'CUP')]:
        pins = COUNTER_PINS if op == 'CUP' else [COUNTER_PINS[1], COUNTER_PINS[0]] + COUNTER_PINS[2:]
        box(name, caption, pins, counter_patterns(op, other, False))
        second = [COUNTER_PINS[4], pins[1], COUNTER_PINS[2], COUNTER_PINS[3], pins[0]] + COUNTER_PINS[5:]
        box('V' + name, caption, second, counter_patterns(op, other, True))
    compares = [('==', 'EQ'), ('!=', 'NE'), ('>', 'GT'), ('>=', 'GE'), ('<', 'LT'), ('<=', 'LE')]
    for letter, family in [('F', 'F'), ('D', 'D'), ('G', 'G')]:
        for text, op in compares:
            box('%sAbfrage Z1 %s Z2' % (letter, text), 'CMP ' + text,
                [('EL0', 'Z1', 'EW'), ('EL2', 'Z2', 'EW'), ('AR2', 'Q', 'AI')],
                [p(1, 0, 'B', 'LOAD', ''), p(2, 0, 'D', 'LOAD', ''), p(0, 0, ' ', op + family)])
    flip = [('EL0', 'S', 'EI'), ('EL2', 'R', 'EI'), ('EO0', '', 'EI'), ('AR2', 'Q', 'AI')]
    box('S/R', 'SR', flip, [p(3, 0, ' ', 'SET', ''), xblock(2), p(3, 0, ' ', 'RESET', ''),
                            p(3, 0x44, ' ', 'AND', '')])
    box('R/S', 'RS', [flip[1], flip[0]] + flip[2:],
        [p(3, 0, ' ', 'RESET', ''), xblock(2), p(3, 0, ' ', 'SET', ''), p(3, 0x44, ' ', 'AND', '')])
    call_own = [('EO0', '', 'B')]
    enable = [('EL0', 'EN', 'EI')]
    box('SPA FB ', 'FB', call_own, [p(1, 0, ' ', 'JU', 'FB')], flags=0x8000)
    box('SPB FB ', 'FB', enable + call_own, [p(2, 0, ' ', 'JC', 'FB')], flags=0x8000)
    box('SPA FX ', 'FX', call_own, [p(1, 0, ' ', 'FXU', 'FX')], flags=0x8000)
    box('SPB FX ', 'FX', enable + call_own, [p(2, 0, ' ', 'FXC', 'FX')], flags=0x8000)
    for kind in ['OB', 'SB', 'PB']:
        box('SPA' + kind, kind, call_own, [p(1, 0, ' ', 'JU', kind)])
        box('SPB' + kind, kind, call_own, [p(1, 0, ' ', 'JC', kind)])
    for name, op in [('ADB', 'ADB'), ('EDB', 'EDB'), ('AXDX', 'AXDX'), ('EXDX', 'EXDX')]:
        box(name, name, call_own, [p(1, 0, ' ', op, '')])
    box('BEB', 'BEB', [('EL0', 'EN', 'EI')], [p(0, 0, ' ', 'BEC')])
    box('BEA', 'BEA', [], [p(0, 0, ' ', 'BEU')])
    for name in ['AS', 'AF', 'SES', 'SEF', 'TAK', 'ENT']:
        box(name, name, [], [p(0, 0, ' ', name)])
    box('SETSET', 'SET', [], [p(0, 0, ' ', 'SETRLO')])
    box('CLRCLR', 'CLR', [], [p(0, 0, ' ', 'CLRRLO')])
    for name in ['SLW', 'SLD', 'SRW', 'RLD', 'RRD', 'SVW', 'SVD']:
        box(name, name, [('EL0', 'IN', 'EW'), ('EL2', 'N', 'EK'), ('AR1', 'OUT', 'AW')],
            one_operand(name, with_count=True))
    for name in ['KEW', 'KZW', 'KZD', 'DEF', 'DUF', 'DED', 'DUD', 'FDG', 'GFD']:
        box(name, name, ONE_IN_ONE_OUT, one_operand(name))
    box('DEKREMENT', 'DEC', [('EL0', 'IN', 'EW'), ('EL2', 'N', 'EK'), ('AR1', 'OUT', 'AW')],
        one_operand('DEC', with_count=True))
    box('INKREMENT', 'INC', [('EL0', 'IN', 'EW'), ('EL2', 'N', 'EK'), ('AR1', 'OUT', 'AW')],
        one_operand('INC', with_count=True))
    for name in ['ADDBF', 'ADDKF', 'ADDDH']:
        box(name, 'ADD', [('EL0', 'IN', 'EW'), ('EL2', 'K', 'EK'), ('AR1', 'OUT', 'AW')],
            one_operand(name, with_count=True))
    for name, op in [('+F', 'ADDF'), ('+D', 'ADDD'), ('+G', 'ADDG'), ('-F', 'SUBF'), ('-D', 'SUBD'),
                     ('-G', 'SUBG'), ('xF', 'MULF'), ('xG', 'MULG'), (':F', 'DIVF'), (':G', 'DIVG'),
                     ('UW', 'UW'), ('OW', 'OW'), ('XOW', 'XOW')]:
        box(name, name, TWO_IN_ONE_OUT, two_operand(op))


define_boxes()

# Pin letters and their bits, as the loader reads them.
PIN_LETTERS = 'ABDEFIKLMRTWYZ'


def spelled(ops, pattern):
    """The 20 characters of a pattern in one set, or None when the set has
    no such statement."""
    param, group, letter, op, operand = pattern
    if op == 'XBLOCK':
        text = 'XBLOCK'
    else:
        word = ops.get(op)
        if word is None:
            return None
        if isinstance(word, tuple):
            word, fixed = word
            operand = fixed + (operand or '') if operand is not None else fixed
        if operand is None:
            text = word
        else:
            if operand in ops and ops[operand] is None:
                return None
            operand = ops.get(operand, operand) if operand else ''
            if operand and not operand.endswith(' ') and not operand.endswith('#'):
                operand += ' '
            text = word.ljust(5) + operand + '@'
    digits = '%02d%X%X' % (param, group >> 4, group & 15)
    entry = digits + letter + text
    assert len(entry) <= 20, entry
    return entry


# The colours of the drawing: ink 0 (black) for lines and texts, the body of
# a box white (15); a text on a body is ink on white, a text on the page ink
# on the page's own background.
INK = 0
BODY = 15
ON_BODY = INK | (BODY << 8)

# The status selectors of a pen (its high four bits).
IN = 1 << 4
OPERAND = 2 << 4
OUT = 3 << 4

# The widths of the lines of contacts and coils, in pixels: their wires as
# wide as the wires between the cells at the usual cell size, their bars and
# brackets a little thinner.
WIRE = 3
STROKE = 2


def elements(b, lad):
    """The drawing of a box in its cell: lines, frame, texts and connectors."""
    out = []
    kind = b['kind']
    # A pen's high four bits pick the online status the element shows: 1 the
    # signal arriving, 2 the operand's state, 3 the signal after the element.
    if lad and kind.startswith('contact'):
        # -| |- : the wire in, two bars, the wire out; a normally closed
        # contact has a slash between its bars: -|/|-.
        out += ['L 0,128,96,128,%d,%d' % (INK, IN | WIRE), 'L 160,128,255,128,%d,%d' % (INK, OUT | WIRE),
                'L 96,16,96,240,%d,%d' % (INK, OPERAND | STROKE), 'L 160,16,160,240,%d,%d' % (INK, OPERAND | STROKE)]
        if kind == 'contact-negated':
            out.append('L 108,232,148,24,%d,%d' % (INK, OPERAND | STROKE))
        out.append('I 96,64,64,128,0 ""')
    elif kind == 'coil' and not lad:
        # Function block outputs are boxes: "=", "S", "R" or "#" on the body.
        out += ['F 32,0,224,255,%d,1' % BODY, 'T99 40,8,0,0,%d,2 "%s"' % (ON_BODY, b['caption'] or '='),
                'I 64,40,128,96,0 ""']
    elif kind == 'coil':
        # -( )- : the wire in, the brackets, the wire out; the letter of a
        # set, reset or midline coil between the brackets.
        out += ['L 0,128,92,128,%d,%d' % (INK, IN | WIRE), 'L 164,128,255,128,%d,%d' % (INK, OUT | WIRE)]
        for x0, x1 in ((104, 92), (152, 164)):
            out += ['L %d,16,%d,64,%d,%d' % (x0, x1, INK, OUT | STROKE),
                    'L %d,64,%d,192,%d,%d' % (x1, x1, INK, OUT | STROKE),
                    'L %d,192,%d,240,%d,%d' % (x1, x0, INK, OUT | STROKE)]
        if b['caption']:
            out.append('T 128,128,0,0,%d,0 "%s"' % (INK, b['caption']))
        out.append('I 96,64,64,128,0 ""')
    else:
        # Texts on the white body in ink.
        # A block call's body takes nearly the whole cell: it holds the
        # names of the inputs at its left and of the outputs at its right
        # side by side (four characters each).
        body = 'F 16,0,240,255,%d,1' if b['flags'] & 0x8000 else 'F 32,0,224,255,%d,1'
        out += [body % BODY, 'T99 40,8,0,0,%d,0 "%s"' % (ON_BODY, b['caption']), 'I 64,40,128,96,0 ""']
        if b['flags'] & 0x8000:
            out.append('T96 0,8,0,0,%d,2 ""' % ON_BODY)
    for index, (connector, label, _) in enumerate(b['pins'], 1):
        out.append(('K' if connector[1] != 'O' else 'k') + connector)
        if label:
            x, align = (40, 1) if connector[0] == 'E' else (216, 2)
            y = {'0': 16, '1': 112, '2': 208}[connector[2]]
            out.append('T%02d %d,%d,0,0,%d,%d "%s"' % (index, x, y, ON_BODY, align, label))
    assert len(out) <= 70
    return out


def render_definitions(set_name, fbd):
    ops = SETS[set_name]
    lad = not fbd
    lines = ['; %s box definitions, %s mnemonics, written by scripts/gfxdef/gfxdef.py.'
             % ('Function block diagram' if fbd else 'Ladder diagram',
                {'S5G': 'S5 German', 'S5E': 'S5 international', 'S7G': 'S7 German', 'S7E': 'S7 international'}
                [set_name]),
             '; Header: the library flags in hex (bit 0: function block diagram). Each template:',
             '; "#name", its drawing elements (C F I K k L P R T), "-", its pins (letters and',
             '; number), "-", its statement patterns (parameter, two group digits, accumulator',
             '; letter, statement text), "-", template flags (hex), two values, "-".',
             '%X' % (1 if fbd else 0), '-']
    count = 0
    for b in BOXES:
        patterns = [spelled(ops, pattern) for pattern in b['patterns']]
        if any(entry is None for entry in patterns):
            continue
        if b['name'] in ('XODERNICHT',) and not fbd and ops.get('XORN') is None:
            continue
        lines.append('#' + b['name'])
        lines += elements(b, lad)
        lines.append('-')
        for number, (_, _, letters) in enumerate(b['pins'], 1):
            assert all(c in PIN_LETTERS for c in letters), letters
            lines.append('%s %d' % (letters, number))
        lines.append('-')
        lines += patterns
        lines.append('-')
        lines.append('%X 0 0' % b['flags'])
        lines.append('-')
        count += 1
    assert 80 <= count <= 110, (set_name, count)
    return '\n'.join(lines) + '\n'


def outputs():
    files = {}
    for pack, set_name in PACKS.items():
        folder = ROOT / 'resources' / (pack + '.pack')
        files[folder / 'strings-graphic.txt'] = render_strings(pack)
        files[folder / 'text' / 'FDEF.TXT'] = render_definitions(set_name, True)
        files[folder / 'text' / 'KDEF.TXT'] = render_definitions(set_name, False)
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--check', action='store_true', help='compare instead of writing')
    args = parser.parse_args()
    return write_or_check(outputs(), args.check, 'scripts/gfxdef/gfxdef.py')


if __name__ == '__main__':
    sys.exit(main())
