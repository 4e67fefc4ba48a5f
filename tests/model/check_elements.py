#!/usr/bin/python3
"""Checks the element and charge columns of a PDB file the program saved
against the file it read, both read by gemmi.

usage: check_elements.py READ SAVED

Every ATOM/HETATM line of SAVED must state its element in columns 77-78.
Each atom of SAVED's first model must carry the element and charge gemmi
reads for the same atom (chain, number, residue, name) of READ; an atom READ
does not hold (a hydrogen the program placed, an OXT it added) must be named
as a hydrogen and be one, or be an OXT oxygen.
Prints one line per fault and exits 1 when there is any.
"""
import re
import sys
import tempfile

import gemmi


def key(chain, res, atom):
    return (chain.name, res.seqid.num, res.seqid.icode, res.name, atom.name)


def atoms(st):
    out = {}
    for chain in st[0]:
        for res in chain:
            for atom in res:
                out.setdefault(key(chain, res, atom), atom)
    return out


def read_input(path):
    """gemmi's reading of the file read; an older file holding its name and
    line numbers in columns 73-80 is read without them, its elements then
    taken from the atom names."""
    try:
        return gemmi.read_structure(path)
    except RuntimeError:
        lines = [l.rstrip("\n")[:72] + "\n" if l.startswith(("ATOM  ", "HETATM")) else l for l in open(path)]
        with tempfile.NamedTemporaryFile("w", suffix=".pdb") as f:
            f.writelines(lines)
            f.flush()
            return gemmi.read_structure(f.name)


def main():
    read_path, saved_path = sys.argv[1], sys.argv[2]
    faults = []
    for n, line in enumerate(open(saved_path), 1):
        if line.startswith(("ATOM  ", "HETATM")) and line[76:78].strip() == "":
            faults.append("line %d states no element: %s" % (n, line.rstrip()))
    before = atoms(read_input(read_path))
    after = gemmi.read_structure(saved_path)
    checked = 0
    for chain in after[0]:
        for res in chain:
            for atom in res:
                k = key(chain, res, atom)
                was = before.get(k)
                if was is None:
                    if re.match(r"^[0-9]?H", atom.name):
                        want, charge = "H", 0
                    elif atom.name == "OXT":
                        want, charge = "O", 0
                    else:
                        faults.append("%s: not in the file read" % (k,))
                        continue
                else:
                    want, charge = was.element.name, was.charge
                if atom.element.name != want or atom.charge != charge:
                    faults.append("%s: element %s charge %d, read %s charge %d" %
                                  (k, atom.element.name, atom.charge, want, charge))
                checked += 1
    if checked == 0:
        faults.append("no atom in %s" % saved_path)
    for f in faults[:40]:
        print(f)
    print("checked %d atoms, %d faults" % (checked, len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
