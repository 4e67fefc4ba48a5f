#!/usr/bin/python3
"""Prints the atoms of the first model of a PDB file as gemmi reads them, one
per line: chain|number|insertion|residue|atom|x|y|z|occupancy|B|serial
(coordinates with 3 decimals, occupancy and B with 2).  A file gemmi refuses
gives "refused: reason" and status 1."""
import sys

import gemmi


def fixed(value, decimals):
    text = "%.*f" % (decimals, value)
    return text[1:] if text.startswith("-") and float(text) == 0 else text


def main(path):
    try:
        st = gemmi.read_pdb(path)
    except Exception as e:  # gemmi raises plain RuntimeError and ValueError
        print("refused: %s" % e)
        return 1
    for chain in st[0]:
        for residue in chain:
            for atom in residue:
                p = atom.pos
                print("|".join([chain.name, str(residue.seqid.num), residue.seqid.icode.strip(), residue.name,
                                atom.name, fixed(p.x, 3), fixed(p.y, 3), fixed(p.z, 3),
                                fixed(atom.occ, 2), fixed(atom.b_iso, 2), str(atom.serial)]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
