#!/usr/bin/env python3
"""Writes strings-stl.txt of the S7 instruction-set packs (tarlons7g,
tarlons7e, tarlons7f) from the language packs of the same language.

The texts that the engine reads while the instruction-set pack of the current
mode is its resource pack (the listing texts 20225-20446, the graphic
keywords 19000-19109, and 20353, 20365, 20367, 20406) must stand in the S7
packs as well. Those of the statement engine (strings-stl.txt of the language
pack) are copied from the language pack of their language; the statement
mnemonics that the parameter checks and the call expansion put in front of an
operand are the S7 ones instead. The graphic editor's texts go with the
graphic editor's own strings file.

    scripts/adef/s7_texts.py            write the three files
    scripts/adef/s7_texts.py --check    fail when a file differs
"""

import argparse
import pathlib
import sys

from outputs import write_or_check

ROOT = pathlib.Path(__file__).resolve().parents[2]

PACKS = {'tarlons7g': ('tarlonger', 'German'), 'tarlons7e': ('tarloneng', 'English'),
         'tarlons7f': ('tarlonfra', 'French')}


def wanted(text_id):
    return (20225 <= text_id <= 20446 or 19000 <= text_id <= 19109
            or text_id in (20353, 20365, 20367, 20406))


# The test mnemonics in S7: 20225 bit operands, 20227 inputs of byte to
# S5TIME and timers and counters, 20228 block parameters (FB, FC), 20231 data
# block parameters, 20233 outputs of byte to S5TIME.
S7_MNEMONICS = {
    'German': {20225: 'U', 20226: 'UN', 20227: 'L', 20228: 'UC', 20229: 'CC', 20230: 'T', 20231: 'AUF',
               20232: '=', 20233: 'T', 20234: 'R'},
    'English': {20225: 'A', 20226: 'AN', 20227: 'L', 20228: 'UC', 20229: 'CC', 20230: 'T', 20231: 'OPN',
                20232: '=', 20233: 'T', 20234: 'R'},
}
S7_MNEMONICS['French'] = S7_MNEMONICS['English']


def strings_of(pack):
    texts = {}
    for path in [ROOT / 'resources' / (pack + '.pack') / 'strings-stl.txt']:
        for line in path.read_text(encoding='utf-8').splitlines():
            if not line or line.startswith('#'):
                continue
            number, _, text = line.replace('\t', ' ', 1).partition(' ')
            if number.isdigit() and wanted(int(number)):
                texts[int(number)] = line[len(number) + 1:]
    return texts


def render(s7pack):
    source, language = PACKS[s7pack]
    texts = strings_of(source)
    texts.update(S7_MNEMONICS[language])
    out = ['# Statement engine: the texts read from the instruction-set',
           '# pack of S7 mode (%s), copied from %s by scripts/adef/s7_texts.py;' % (language, source),
           '# 20225-20234 are the S7 mnemonics.']
    for text_id in sorted(texts):
        out.append('%d\t%s' % (text_id, texts[text_id]))
    return '\n'.join(out) + '\n'


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--check', action='store_true', help='compare instead of writing')
    args = parser.parse_args()
    files = {ROOT / 'resources' / (pack + '.pack') / 'strings-stl.txt': render(pack) for pack in PACKS}
    return write_or_check(files, args.check, 'scripts/adef/s7_texts.py after a change of the language packs')


if __name__ == '__main__':
    sys.exit(main())
