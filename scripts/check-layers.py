#!/usr/bin/env python3
"""The layer check: every #include of a library under src/ names its own
folder, a folder its row in ARCHITECTURE.md's library table lets it use, or
a system header (Qt headers only where the row names Qt).

The table is the one under "## Libraries" in ARCHITECTURE.md; the check reads
its columns "folder" and "may include" (text in brackets there is a remark).
A folder's files are those below it that no deeper folder of the table
claims; a folder with several rows (one per target) may use what any of its
rows names.

    check-layers.py [--root DIR]     exit 0 when every include is allowed

Every problem is reported, as file:line, before the check fails.
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# Qt's own headers: <QWidget>, <QtCore/qglobal.h>, <qobject.h> is not used.
QT_HEADER = re.compile(r'^Qt?[A-Z]\w*(/|$)')
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc', '.inc')


def cells(line):
    return [c.strip() for c in line.strip().strip('|').split('|')]


def read_table(architecture):
    """Folder (relative to src/) -> (allowed folders, Qt allowed)."""
    with open(architecture, encoding='utf-8') as f:
        lines = f.read().splitlines()
    try:
        start = lines.index('## Libraries')
    except ValueError:
        sys.exit(f'{architecture}: no "## Libraries" section')
    header = None
    rules = {}
    for number, line in enumerate(lines[start + 1:], start + 2):
        if line.startswith('## '):
            break
        if not line.startswith('|'):
            if header is not None:
                break
            continue
        row = cells(line)
        if header is None:
            header = [c.lower() for c in row]
            if 'folder' not in header or 'may include' not in header:
                sys.exit(f'{architecture}:{number}: the library table needs the columns "folder" and "may include"')
            continue
        if set(line.replace('|', '').strip()) <= set('-: '):
            continue
        folder = row[header.index('folder')].strip('`')
        if not folder.startswith('src/'):
            continue
        folder = folder[len('src/'):].rstrip('/')
        allowed, qt = rules.get(folder, (set(), False))
        # Text in brackets is a remark, such as "(as tarlon_s5driver)".
        cell = re.sub(r'\([^)]*\)', '', row[header.index('may include')])
        for name in cell.split(','):
            name = name.strip().strip('`')
            if name in ('', '-', '—'):
                continue
            if name == 'Qt':
                qt = True
            else:
                allowed.add(name.rstrip('/'))
        rules[folder] = (allowed, qt)
    if not rules:
        sys.exit(f'{architecture}: the library table names no folder under src/')
    return rules


def owner(path, folders):
    """The deepest folder of the table that holds path (relative to src/)."""
    for folder in folders:
        if path == folder or path.startswith(folder + '/'):
            return folder
    return None


def check(root):
    src = os.path.join(root, 'src')
    rules = read_table(os.path.join(root, 'ARCHITECTURE.md'))
    folders = sorted(rules, key=len, reverse=True)
    problems = []
    for name in sorted(rules):
        for used in sorted(rules[name][0]):
            if used not in rules:
                problems.append(f'ARCHITECTURE.md: {name} may include {used}, which has no row')
    for directory, subdirectories, files in os.walk(src):
        subdirectories.sort()
        for file in sorted(files):
            if not file.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(directory, file)
            relative = os.path.relpath(path, src)
            mine = owner(relative, folders)
            if mine is None:
                problems.append(f'src/{relative}: its folder has no row in ARCHITECTURE.md\'s library table')
                continue
            allowed, qt = rules[mine]
            with open(path, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    quoted, included = match.group(1) == '"', match.group(2)
                    where = f'src/{relative}:{number}'
                    target = None
                    beside = os.path.normpath(os.path.join(directory, included))
                    if quoted and os.path.isfile(beside):
                        target = os.path.relpath(beside, src)
                    elif os.path.isfile(os.path.join(src, included)):
                        target = os.path.normpath(included)
                    if target is None:
                        if quoted:
                            problems.append(f'{where}: "{included}" names no file under src/')
                        elif QT_HEADER.match(included) and not qt:
                            problems.append(f'{where}: <{included}> is a Qt header; {mine} is a library without Qt')
                        continue
                    theirs = owner(target, folders)
                    if theirs is None:
                        problems.append(f'{where}: "{included}" lies in a folder without a row')
                    elif theirs != mine and theirs not in allowed:
                        problems.append(f'{where}: "{included}" is in {theirs}, which {mine} may not include')
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--root', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    args = parser.parse_args()
    problems = check(os.path.abspath(args.root))
    for problem in problems:
        print(problem)
    if problems:
        print(f'{len(problems)} include(s) break the layers; see ARCHITECTURE.md, "Libraries"')
        return 1
    print('every include keeps to the layers')
    return 0


if __name__ == '__main__':
    sys.exit(main())
