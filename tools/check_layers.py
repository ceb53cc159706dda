#!/usr/bin/env python3
"""Lists the includes that run against the layer order and fails on any the allow-list does not
hold, or on an allowed include that is gone (take it off the list: the list only shrinks).

Usage: python3 tools/check_layers.py [--write-allowed]   (from anywhere in the checkout)

A folder may include its own headers and those of the folders below it in LAYERS; the three
programs at the top (app, mlv2txt, installer) may not include one another. Tests, benchmarks and
tools may include anything.
"""
import pathlib
import re
import subprocess
import sys

LAYERS = [
    ['resources'],
    ['platform'],
    ['docmodel'],
    ['drawing'],
    ['autoshapes'],
    ['imaging'],
    ['tables'],
    ['layout'],
    ['undo'],
    ['editing'],
    ['tableedit'],
    ['objedit'],
    ['legacy'],
    ['filters'],
    ['dialogs'],
    ['app', 'mlv2txt', 'installer'],
]
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')
SOURCES = ('.h', '.hpp', '.cpp', '.inl')


def against_the_order(source, header):
    a, b = source.split('/', 1)[0], header.split('/', 1)[0]
    if a not in RANK or b not in RANK or a == b:
        return False
    return RANK[b] >= RANK[a]


def upward_includes(root):
    try:
        listed = subprocess.run(['git', 'ls-files', '--cached', '--others', '--exclude-standard'],
                                cwd=root, capture_output=True, text=True, check=True).stdout.split()
    except (OSError, subprocess.CalledProcessError):  # not a checkout: every file of the tree
        listed = [str(p.relative_to(root)) for p in root.rglob('*')
                  if 'build' not in p.relative_to(root).parts[:1]]
    files = sorted(f for f in set(listed) if f.endswith(SOURCES) and (root / f).is_file())
    known = set(files)
    found = []
    for f in files:
        if f.split('/', 1)[0] not in RANK:
            continue
        for line in (root / f).read_text(errors='replace').splitlines():
            m = INCLUDE.match(line)
            if m and m.group(1) in known and against_the_order(f, m.group(1)):
                found.append(f'{f} -> {m.group(1)}')
    return found


def check_allowed(found, allowed_file, noun, heading, known_gone=lambda line: True):
    """Prints and judges what was found against the allow-list: 0 when the list holds exactly what
    is found (known_gone says which allowed lines this run could have seen), else 1.
    With --write-allowed, writes the list anew under its two-line heading."""
    if '--write-allowed' in sys.argv:
        allowed_file.write_text(''.join(f'# {line}\n' for line in heading) +
                                ''.join(f'{line}\n' for line in found))
        print(f'{len(found)} {noun} against the layer order written to {allowed_file.name}')
        return 0
    allowed = [l.strip() for l in allowed_file.read_text().splitlines()
               if l.strip() and not l.startswith('#')] if allowed_file.exists() else []
    new = sorted(set(found) - set(allowed))
    gone = sorted(line for line in set(allowed) - set(found) if known_gone(line))
    for line in new:
        print(f'against the layer order: {line}')
    for line in gone:
        print(f'no longer there, take it off {allowed_file.name}: {line}')
    print(f'{len(found)} {noun} against the layer order, {len(allowed)} allowed')
    return 1 if new or gone else 0


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    return check_allowed(upward_includes(root), root / 'tools' / 'layers-allowed.txt', 'includes',
                         ['Includes that still run against the layer order, to be taken apart; the list',
                          'only shrinks (tools/check_layers.py).'])


if __name__ == '__main__':
    sys.exit(main())
