"""Writing the generated resource files, or checking that they are current."""

import sys


def write_or_check(files, check, command):
    """files: path -> text. With check, report the files whose content
    differs and return 1; otherwise write them all and return 0."""
    stale = []
    for path, text in files.items():
        data = text.encode('utf-8')
        if check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(str(path))
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    if stale:
        print('out of date (run %s):\n  %s' % (command, '\n  '.join(stale)), file=sys.stderr)
        return 1
    return 0
