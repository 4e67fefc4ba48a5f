#!/usr/bin/python3
# What a save took out of a file, as gemmi reads the file and the saved text:
# one "kind count" line for each kind the save's question names.
#   saveoversource_peer.py FILE SAVED
import sys

import gemmi


def residues(model):
    """The residues of a model by chain, number and insertion code."""
    found = {}
    for chain in model:
        for residue in chain:
            key = (chain.name, residue.seqid.num, residue.seqid.icode)
            found.setdefault(key, []).append(residue)
    return found


def tally(group):
    """Atoms, hydrogens and heavy atoms of the first location, and atoms of other locations."""
    atoms = hydrogens = heavy = alternates = 0
    first = None
    for residue in group:
        for atom in residue:
            atoms += 1
            if atom.altloc != '\0':
                first = first or atom.altloc
                if atom.altloc != first:
                    alternates += 1
                    continue
            if atom.is_hydrogen():
                hydrogens += 1
            else:
                heavy += 1
    return atoms, hydrogens, heavy, alternates


def main():
    had = gemmi.read_pdb(sys.argv[1])
    has = gemmi.read_pdb(sys.argv[2])
    lost = {'waters': 0, 'hydrogens': 0, 'models': max(0, len(had) - max(1, len(has))),
            'alternates': 0, 'anisou': 0, 'residue-atoms': 0, 'part-atoms': 0}
    before, after = residues(had[0]), residues(has[0])
    for key, group in before.items():
        atoms, hydrogens, heavy, alternates = tally(group)
        if key not in after:
            if group[0].is_water():
                lost['waters'] += 1
            else:
                lost['residue-atoms'] += atoms
            continue
        if group[0].name != after[key][0].name:
            continue  # renamed by the user: an edit, not a loss
        atoms2, hydrogens2, heavy2, alternates2 = tally(after[key])
        lost['hydrogens'] += max(0, hydrogens - hydrogens2)
        lost['part-atoms'] += max(0, heavy - heavy2)
        lost['alternates'] += min(max(0, alternates - alternates2), max(0, atoms - atoms2))
    def aniso(st):
        return sum(1 for m in st for a in m.all() if a.atom.aniso.nonzero())
    lost['anisou'] = max(0, aniso(had) - aniso(has))
    for kind, count in lost.items():
        print(kind, count)


main()
