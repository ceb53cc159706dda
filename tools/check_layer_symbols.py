#!/usr/bin/env python3
"""Lists the symbols a folder's library takes from a library above it in the layer order, over the
folder archives of a build, and fails on any reference the allow-list does not hold, or on an
allowed one that is gone (take it off the list: the list only shrinks).

Usage: python3 tools/check_layer_symbols.py BUILD_DIR [--write-allowed]

An include can run downward while the code still calls upward: a member of a model class defined
in a folder above the model and called from below it. The linker resolves such a call silently
as long as a program links both; this check reads the archives (nm) and names each one as
"user object -> defining object: symbol". Only strong definitions count (weak inline functions
and templates are everyone's).
"""
import collections
import pathlib
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from check_layers import RANK, check_allowed  # noqa: E402  (one layer order and list for both checks)

STRONG = set('TDBR')


def folder_of(build, archive):
    top = archive.relative_to(build).parts[0]
    return top if top in RANK else None


def read_archives(build):
    """The defining objects of each strong symbol and the undefined symbols of each object."""
    defined = collections.defaultdict(set)
    needed = collections.defaultdict(set)
    folders = set()
    for archive in sorted(build.rglob('lib*.a')):
        folder = folder_of(build, archive)
        if not folder:
            continue
        folders.add(folder)
        out = subprocess.run(['nm', '-P', '-A', str(archive)], capture_output=True, text=True,
                             check=True).stdout
        for line in out.splitlines():
            head, _, rest = line.partition(': ')
            fields = rest.split()
            if len(fields) < 2 or '[' not in head:
                continue
            member = head.rsplit('[', 1)[1].rstrip(']')
            member = member[:-2] if member.endswith('.o') else member
            obj = f'{folder}/{member}'
            if fields[1] == 'U':
                needed[obj].add(fields[0])
            elif fields[1] in STRONG:
                defined[fields[0]].add(obj)
    return defined, needed, folders


def upward_references(build):
    defined, needed, folders = read_archives(build)
    found = set()
    for obj, symbols in needed.items():
        rank = RANK[obj.split('/', 1)[0]]
        for symbol in symbols:
            for owner in defined.get(symbol, ()):
                if RANK[owner.split('/', 1)[0]] > rank:
                    found.add((obj, owner, symbol))
    names = sorted({s for *_, s in found})
    plain = subprocess.run(['c++filt'], input='\n'.join(names), capture_output=True, text=True,
                           check=True).stdout.split('\n')
    readable = dict(zip(names, plain))
    return sorted(f'{obj} -> {owner}: {readable[s]}' for obj, owner, s in found), folders


def main():
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    if len(args) != 1:
        print(__doc__.strip().splitlines()[2])
        return 2
    build = pathlib.Path(args[0]).resolve()
    root = pathlib.Path(__file__).resolve().parent.parent
    found, folders = upward_references(build)
    # An allowed reference between archives this build did not make is not known to be gone.
    built = lambda line: all(side.split('/', 1)[0] in folders for side in line.split(':', 1)[0].split(' -> '))
    return check_allowed(found, root / 'tools' / 'layer-symbols-allowed.txt', 'symbol references',
                         ['Symbols a folder still takes from a folder above it, to be taken apart; the',
                          'list only shrinks (tools/check_layer_symbols.py).'], built)


if __name__ == '__main__':
    sys.exit(main())
