#!/usr/bin/env python3
"""The layer check: every #include of a library under src/ names its own
folder, a folder its row in ARCHITECTURE.md's library table lets it use, or
a system header (Qt headers only where the row names Qt); and the table
itself keeps to the layers.

The table is the one under "## Libraries" in ARCHITECTURE.md; the check reads
its columns "folder", "layer" and "may include" (text in brackets there is a
remark). A folder's files are those below it that no deeper folder of the
table claims; a folder with several rows (one per target) may use what any of
its rows names.

The layers, from the bottom: platform, common, driver, model, framework,
service, feature, application. A folder may include folders of a lower
layer, and of its own layer where that layer is driver, model, framework or
service. A feature ("feature: name") may include only the folders of its
own feature (its windows their core, say) among the features: features never
include one another, and nothing below a feature includes one. An
application ("application: name") likewise. Every folder with a row has a
README.md that says in a line or two what it is for.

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


LAYERS = ('platform', 'common', 'driver', 'model', 'framework', 'service', 'feature', 'application')
# Layers whose folders may include one another.
OPEN_LAYERS = ('driver', 'model', 'framework', 'service')


def parse_layer(cell):
    """(layer, name) of a "layer" cell such as "service" or "feature: editor"."""
    kind, _, name = cell.partition(':')
    kind, name = kind.strip().lower(), name.strip()
    if kind not in LAYERS:
        return None
    return kind, name


def read_table(architecture):
    """Folder (relative to src/) -> (allowed folders, Qt allowed, layer)."""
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
            if 'folder' not in header or 'may include' not in header or 'layer' not in header:
                sys.exit(f'{architecture}:{number}: the library table needs the columns "folder", "layer" and "may include"')
            continue
        if set(line.replace('|', '').strip()) <= set('-: '):
            continue
        folder = row[header.index('folder')].strip('`')
        if not folder.startswith('src/'):
            continue
        folder = folder[len('src/'):].rstrip('/')
        allowed, qt, layer = rules.get(folder, (set(), False, None))
        row_layer = parse_layer(row[header.index('layer')])
        if row_layer is None:
            sys.exit(f'{architecture}:{number}: src/{folder}: "{row[header.index("layer")]}" is no layer '
                     f'(one of {", ".join(LAYERS)})')
        if layer is not None and layer != row_layer:
            sys.exit(f'{architecture}:{number}: src/{folder}: its rows name different layers')
        layer = row_layer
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
        rules[folder] = (allowed, qt, layer)
    if not rules:
        sys.exit(f'{architecture}: the library table names no folder under src/')
    return rules


def owner(path, folders):
    """The deepest folder of the table that holds path (relative to src/)."""
    for folder in folders:
        if path == folder or path.startswith(folder + '/'):
            return folder
    return None


def describe(layer):
    kind, name = layer
    return f'{kind} {name}' if name else kind


def layer_problem(folder, layer, used, used_layer):
    """Why folder may not include used, or None."""
    rank, used_rank = LAYERS.index(layer[0]), LAYERS.index(used_layer[0])
    if used_rank < rank or (used_rank == rank and (layer[0] in OPEN_LAYERS or layer[1] == used_layer[1])):
        return None
    where = f'{folder} ({describe(layer)}) may not include {used} ({describe(used_layer)})'
    if layer[0] == used_layer[0] == 'feature':
        return f'{where}: features never include one another'
    if layer[0] == used_layer[0] == 'application':
        return f'{where}: programs never include one another'
    if used_layer[0] == 'feature':
        return f'{where}: only the application includes a feature'
    return f'{where}: it lies in a higher layer'


def check(root):
    src = os.path.join(root, 'src')
    rules = read_table(os.path.join(root, 'ARCHITECTURE.md'))
    folders = sorted(rules, key=len, reverse=True)
    problems = []
    for name in sorted(rules):
        for used in sorted(rules[name][0]):
            if used not in rules:
                problems.append(f'ARCHITECTURE.md: {name} may include {used}, which has no row')
            else:
                problem = layer_problem(name, rules[name][2], used, rules[used][2])
                if problem:
                    problems.append(f'ARCHITECTURE.md: {problem}')
        if not os.path.isfile(os.path.join(src, name, 'README.md')):
            problems.append(f'src/{name}: no README.md says what the folder is for')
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
            allowed, qt, _ = rules[mine]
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
        print(f'{len(problems)} problem(s) break the layers; see ARCHITECTURE.md, "Libraries"')
        return 1
    print('every include keeps to the layers')
    return 0


if __name__ == '__main__':
    sys.exit(main())
