#!/usr/bin/python3
"""Chi1 of the buried residues after Fix Selected Sidechains > Quick against
the crystal.  Buried: relative side-chain accessibility below 20 % in the
crystal (Biopython's Shrake-Rupley, Wilke's maximal areas).  Prints the
number compared, the number within 40 degrees and the fraction.

usage: sidechainfix_peer.py crystal.pdb fixed.pdb
"""
import sys

import numpy
from Bio.Data.PDBData import residue_sasa_scales
from Bio.PDB import PDBParser
from Bio.PDB.SASA import ShrakeRupley

GAMMA = {"SER": "OG", "CYS": "SG", "THR": "OG1", "VAL": "CG1", "ILE": "CG1"}


def Chi1(res):
    gamma = GAMMA.get(res.get_resname(), "CG")
    try:
        p = [res[n].coord for n in ("N", "CA", "CB", gamma)]
    except KeyError:
        return None
    b0, b1, b2 = p[0] - p[1], p[2] - p[1], p[3] - p[2]
    b1 = b1 / numpy.linalg.norm(b1)
    v = b0 - numpy.dot(b0, b1) * b1
    w = b2 - numpy.dot(b2, b1) * b1
    return numpy.degrees(numpy.arctan2(numpy.dot(numpy.cross(b1, v), w), numpy.dot(v, w)))


def Residues(path):
    model = PDBParser(QUIET=True).get_structure("s", path)[0]
    return model, {(r.get_parent().id, r.id[1]): r for r in model.get_residues() if r.id[0] == " "}


def main(crystal, fixed):
    model, native = Residues(crystal)
    ShrakeRupley().compute(model, level="R")
    scale = residue_sasa_scales["Wilke"]
    _, built = Residues(fixed)
    compared = close = 0
    for key, res in sorted(native.items()):
        name = res.get_resname()
        if name in ("GLY", "ALA", "PRO") or name not in scale:
            continue
        if res.sasa / scale[name] >= 0.20 or key not in built:
            continue
        a, b = Chi1(res), Chi1(built[key])
        if a is None or b is None:
            continue
        compared += 1
        d = abs((a - b + 180) % 360 - 180)
        close += d <= 40
    print("buried residues compared: %d" % compared)
    print("chi1 within 40 degrees: %d" % close)
    print("fraction: %.3f" % (close / compared if compared else 0))
    return 0 if compared else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
