#!/usr/bin/env python3
"""Writes the English and French S5 instruction tables (text/ADEF.TXT of the
language packs tarloneng and tarlonfra) from the German one (tarlonger).

Every statement form of the German table becomes the same form, code template,
ranges, flags and class, in the international (English) mnemonics of STEP 5;
the French instruction set uses the international mnemonics as well. Only the
operation and the operand area are translated; a German word without an
entry below stops the script, so that a new form gets its English name on
purpose.

    scripts/adef/mc5_tables.py            write both files
    scripts/adef/mc5_tables.py --check    fail when a file differs
"""

import argparse
import pathlib
import sys

from outputs import write_or_check

ROOT = pathlib.Path(__file__).resolve().parents[2]
GERMAN = ROOT / 'resources' / 'tarlonger.pack' / 'text' / 'ADEF.TXT'

# German operation -> international operation.
OPERATIONS = {
    'U': 'A', 'UN': 'AN', 'O': 'O', 'ON': 'ON', 'U(': 'A(', 'O(': 'O(', ')': ')',
    'S': 'S', 'R': 'R', '=': '=',
    'L': 'L', 'T': 'T', 'LC': 'LC', 'FR': 'FR',
    'SI': 'SP', 'SV': 'SE', 'SE': 'SD', 'SS': 'SS', 'SA': 'SF',
    'ZV': 'CU', 'ZR': 'CD',
    'SPA': 'JU', 'SPB': 'JC', 'SPZ': 'JZ', 'SPN': 'JN', 'SPP': 'JP', 'SPM': 'JM', 'SPO': 'JO',
    'SPR': 'JUR',
    'BE': 'BE', 'BEA': 'BEU', 'BEB': 'BEC',
    'A': 'C', 'E': 'G', 'AX': 'CX', 'EX': 'GX',   # open and generate data blocks
    'BA': 'DO', 'BAB': 'DOC', 'B': 'DO', 'BI': 'DI',
    'KEW': 'CFW', 'KZW': 'CSW',
    'I': 'I', 'D': 'D', 'ADD': 'ADD', 'ENT': 'ENT', 'TAK': 'TAK', 'STS': 'STS', 'STP': 'STP',
    'UW': 'AW', 'OW': 'OW', 'XOW': 'XOW',
    'SLW': 'SLW', 'SRW': 'SRW', 'SLD': 'SLD', 'SVD': 'SSD', 'SVW': 'SSW', 'RLD': 'RLD', 'RRD': 'RRD',
    'GFD': 'GFD', 'FDG': 'FDG', 'KZD': 'CSD', 'DUF': 'DUF', 'DUD': 'DUD', 'DEF': 'DEF', 'DED': 'DED',
    'LIR': 'LIR', 'TIR': 'TIR', 'TNB': 'TNB',
    'RU': 'RU', 'SU': 'SU', 'P': 'TB', 'PN': 'TBN',
    'AS': 'IA', 'AF': 'RA',
    'BLD': 'BLD', 'NOP': 'NOP', '***': '***',
    '+F': '+F', '-F': '-F', '+D': '+D', '-D': '-D', '+G': '+G', '-G': '-G',
    'xF': 'xF', 'xG': 'xG', ':F': ':F', ':G': ':G',
    # Formal operands of an FB; the X marks the form and is not shown.
    'UX': 'AX', 'UNX': 'ANX', 'OX': 'OX', 'ONX': 'ONX', 'SX': 'SX', 'RBX': 'RBX', '=X': '=X',
    'LX': 'LX', 'LWX': 'LWX', 'LCX': 'LCX', 'TX': 'TX', 'BX': 'DOX', 'FRX': 'FRX',
    'SARX': 'SFDX', 'SVZX': 'SECX', 'SEX': 'SDX', 'SSVX': 'SSUX', 'SIX': 'SPX', 'RDX': 'RDX',
}
for relation in ('>', '<', '><', '!=', '>=', '<='):
    for kind in 'FDG':
        OPERATIONS[relation + kind] = relation + kind

# German operand area -> international area.
AREAS = {
    'E': 'I', 'A': 'Q', 'M': 'F', 'T': 'T', 'Z': 'C', 'D': 'D',
    'EB': 'IB', 'EW': 'IW', 'ED': 'ID', 'AB': 'QB', 'AW': 'QW', 'AD': 'QD',
    'MB': 'FY', 'MW': 'FW', 'MD': 'FD',
    'DB': 'DB', 'DX': 'DX', 'FX': 'FX', 'FB': 'FB', 'PB': 'PB', 'SB': 'SB', 'OB': 'OB',
    'DW': 'DW', 'DL': 'DL', 'DR': 'DR', 'DD': 'DD',
    'PW': 'PW', 'QB': 'OY', 'QW': 'OW',
    'BS': 'RS',
    'KB': 'KB', 'KF': 'KF', 'KH': 'KH', 'KM': 'KM', 'KT': 'KT', 'KY': 'KY', 'KG': 'KG', 'DH': 'DH',
    'KC': 'KS', 'KZ': 'KC',
    'BF': 'BF',
}

# Operations whose operand area word names a periphery byte: German "PB" is
# both the program block of a call and the periphery byte of a load.
PERIPHERY_OPERATIONS = {'L', 'T'}

# Forms whose translation is not sure enough to pass without a word.
DOUBTS = {
    'RS': 'doubtful: RS for the system data area BS',
    'OY': 'doubtful: OY for the extended periphery byte QB',
    'OW': 'doubtful: OW for the extended periphery word QW',
    'JUR': 'doubtful: JUR for SPR',
    'DI': 'doubtful: DI for BI',
    'IA': 'disable the timed interrupt',
    'RA': 'enable the timed interrupt',
}

HEADERS = {
    'tarloneng': [
        '; S5 instruction table, English (international) mnemonics.',
        '; Derived from the German table (tarlonger) by scripts/adef/mc5_tables.py:',
        '; the same forms, templates, ranges, flags and classes. The comments that',
        '; follow are the German table\'s and name its German forms.',
    ],
    'tarlonfra': [
        '; S5 instruction table, French instruction set: the international mnemonics.',
        '; Le jeu d\'instructions français emploie les mnémoniques internationales.',
        '; Derived from the German table (tarlonger) by scripts/adef/mc5_tables.py:',
        '; the same forms, templates, ranges, flags and classes. The comments that',
        '; follow are the German table\'s and name its German forms.',
    ],
}


def key_of(pattern):
    key = ''
    for c in pattern:
        if c == '@':
            break
        if c != ' ':
            key += c.upper()
    return key[:16]


def split_pattern(pattern):
    """(operation, blanks, area, rest): "L    MB @A[d]" gives ("L", "    ",
    "MB", " @A[d]")."""
    if pattern.startswith('NOP '):
        return pattern, '', '', ''
    i = 0
    while i < len(pattern) and pattern[i] != ' ' and pattern[i] != '@':
        i += 1
    operation = pattern[:i]
    j = i
    while j < len(pattern) and pattern[j] == ' ':
        j += 1
    k = j
    while k < len(pattern) and pattern[k].isalpha():
        k += 1
    area = pattern[j:k]
    if k < len(pattern) and pattern[k] not in ' @':
        # not an area word ("=@A", "KB", ...): leave the rest alone
        area, k = '', j
    return operation, pattern[i:j], area, pattern[k:]


def translate_pattern(pattern):
    operation, blanks, area, rest = split_pattern(pattern)
    if operation.startswith('NOP '):
        return pattern, []
    if operation not in OPERATIONS:
        raise SystemExit('no English operation for %r (in %r)' % (operation, pattern))
    english = OPERATIONS[operation]
    notes = [DOUBTS[english]] if english in DOUBTS else []
    if area:
        if area == 'PB' and operation in PERIPHERY_OPERATIONS:
            english_area = 'PY'
        elif area in AREAS:
            english_area = AREAS[area]
        else:
            raise SystemExit('no English operand area for %r (in %r)' % (area, pattern))
        if english_area in DOUBTS:
            notes.append(DOUBTS[english_area])
        operand = english_area + rest
    else:
        operand = rest
    if not blanks and not operand:
        return english, notes
    width = len(operation) + len(blanks)
    text = english.ljust(max(width, len(english) + 1)) + operand
    return text, notes


# The German table gathers the forms of the larger CPUs (whose first bytes
# the small CPUs and the emulated CPU treat as illegal) in a closing section,
# and names a few more under a comment of their own; each such line says so
# here, so that a reader of one line sees it.
LARGER_SECTION = 'Forms of the larger CPUs'
LARGER_COMMENT = '(larger CPUs)'
LARGER_MARK = 'larger CPUs only'


def render(pack, german_text):
    out = list(HEADERS[pack])
    in_section = False
    under_comment = False
    for raw in german_text.split('\r\n'):
        if raw == '':
            continue
        data, sep, comment = raw.partition(';')
        if not data.strip():
            in_section = in_section or LARGER_SECTION in raw
            under_comment = LARGER_COMMENT in raw
            # The German table's own title and origin lines are its own.
            if 'German mnemonics' not in raw and 'Kept by hand' not in raw:
                out.append(raw)
            continue
        fields = data.rstrip(' ').split('|')
        pattern, notes = translate_pattern(fields[1])
        fields[0] = key_of(pattern)
        fields[1] = pattern
        assert len(pattern) <= 32, pattern
        line = '|'.join(fields)
        remarks = ([comment.strip()] if sep and comment.strip() else []) + notes
        if in_section or under_comment:
            remarks.append(LARGER_MARK)
        if remarks:
            line += ' ; ' + '; '.join(remarks)
        assert len(line.encode('cp1252')) <= 255, line
        out.append(line)
    return '\r\n'.join(out) + '\r\n'


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--check', action='store_true', help='compare instead of writing')
    args = parser.parse_args()
    german = GERMAN.read_bytes().decode('utf-8')
    files = {ROOT / 'resources' / (pack + '.pack') / 'text' / 'ADEF.TXT': render(pack, german) for pack in HEADERS}
    return write_or_check(files, args.check, 'scripts/adef/mc5_tables.py after a change of the German table')


if __name__ == '__main__':
    sys.exit(main())
