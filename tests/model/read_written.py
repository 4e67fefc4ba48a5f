#!/usr/bin/python3
"""Reads a PDB file with Biopython's strict parser and with gemmi and prints
the atoms of the first model each finds, one per line:
    PARSER NAME X Y Z   (coordinates with 3 decimals)
A parser that refuses the file prints "PARSER refused: reason" and the
script exits with status 1."""
import sys
import warnings

from Bio.PDB import PDBParser
from Bio.PDB.PDBExceptions import PDBConstructionException
import gemmi


def main(path):
    status = 0
    warnings.simplefilter("ignore")
    try:
        structure = PDBParser(PERMISSIVE=False, QUIET=True).get_structure("w", path)
        for atom in structure[0].get_atoms():
            x, y, z = atom.get_coord()
            print("biopython %s %.3f %.3f %.3f" % (atom.get_name(), x, y, z))
    except PDBConstructionException as e:
        print("biopython refused: %s" % e)
        status = 1
    try:
        st = gemmi.read_pdb(path)
        for chain in st[0]:
            for residue in chain:
                for atom in residue:
                    p = atom.pos
                    print("gemmi %s %.3f %.3f %.3f" % (atom.name, p.x, p.y, p.z))
    except Exception as e:  # gemmi raises plain RuntimeError and ValueError
        print("gemmi refused: %s" % e)
        status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
