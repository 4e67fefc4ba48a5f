#!/usr/bin/python3
"""Regenerates the generated data files of _stuff_/ and usrstuff/ from the
Debian packages named in _stuff_/SOURCES.md.

  regenerate.py            check a fresh generation, then write every file
  regenerate.py --check    write nothing; report every committed file that
                           differs from a fresh generation and every problem
                           the validations find; exit status 1 if any
"""
import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gromos  # noqa: E402
import loopdb  # noqa: E402
import looptables  # noqa: E402
import matrices  # noqa: E402
import meanforce  # noqa: E402
import rotolib  # noqa: E402
import symmetry  # noqa: E402
import texts  # noqa: E402

TOP = os.path.dirname(os.path.dirname(HERE))


def GenerateAll():
    files = {}
    for module in (rotolib, matrices, symmetry, gromos, looptables, meanforce, loopdb):
        files.update(module.Generate())
    return files


def ReadCommitted(root, names):
    out = {}
    for name in names:
        path = os.path.join(root, name)
        if os.path.exists(path):
            with open(path, "rb") as f:
                out[name] = f.read()
    return out


def Validate(root, files):
    """Problems of the files as they are on disk (generated and hand-written)."""
    problems = []
    if "_stuff_/Rotolib.aa" in files:
        problems += ["Rotolib.aa: " + p for p in rotolib.CheckLibrary(files["_stuff_/Rotolib.aa"].decode("ascii"))]
    problems += matrices.Check(files)
    if "_stuff_/crystsym.txt" in files and "_stuff_/crystmov.txt" in files:
        problems += symmetry.Check(files)
    problems += texts.Check(root)
    problems += gromos.Check(files)
    problems += looptables.Check(files)
    problems += meanforce.Check(files)
    problems += loopdb.Check(files)
    return problems


def main(argv):
    check = "--check" in argv
    root = TOP
    if "--root" in argv:
        root = argv[argv.index("--root") + 1]
    fresh = GenerateAll()
    if not check:
        # Nothing is written when the fresh files fail their own checks.
        problems = Validate(root, fresh)
        for p in problems:
            print(p)
        if problems:
            print("%d problems; nothing written" % len(problems))
            return 1
        for name, data in sorted(fresh.items()):
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
            print("wrote", name)
        return 0
    committed = ReadCommitted(root, fresh)
    problems = []
    for name in sorted(fresh):
        if name not in committed:
            problems.append("%s: missing" % name)
        elif committed[name] != fresh[name]:
            problems.append("%s: differs from a fresh generation" % name)
    problems += Validate(root, committed)
    for p in problems:
        print(p)
    print("%d generated files checked, %d problems" % (len(fresh), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
