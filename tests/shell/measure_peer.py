"""Distances, angles and torsions of atom sets of a PDB file, as gemmi measures them.

usage: measure_peer.py FILE SET...   each SET is atoms chain:residue:atom joined by ','
Prints one value per set: the distance (2 atoms), the angle at the middle atom (3)
or the dihedral (4), in angstroms and degrees.
"""
import math
import sys

import gemmi


def find(model, spec):
    chain, number, name = spec.split(":")
    for res in model[chain]:
        if str(res.seqid.num) + (res.seqid.icode.strip()) == number:
            return res[name][0].pos
    raise SystemExit("no atom " + spec)


def main():
    model = gemmi.read_structure(sys.argv[1])[0]
    for s in sys.argv[2:]:
        p = [find(model, a) for a in s.split(",")]
        if len(p) == 2:
            v = p[0].dist(p[1])
        elif len(p) == 3:
            v = math.degrees(gemmi.calculate_angle(p[0], p[1], p[2]))
        else:
            v = math.degrees(gemmi.calculate_dihedral(p[0], p[1], p[2], p[3]))
        print("%.6f" % v)


main()
