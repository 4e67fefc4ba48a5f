# Reads point sets "x1 y1 z1 ... x4 y4 z4" (one per line) and writes, per
# line, the torsion 1-2-3-4 and the angle 1-2-3 in degrees by Biopython and
# by gemmi: "bioTorsion bioAngle gemmiTorsion gemmiAngle".
import math
import sys

import gemmi
from Bio.PDB.vectors import Vector, calc_angle, calc_dihedral

with open(sys.argv[1]) as src, open(sys.argv[2], "w") as out:
    for line in src:
        v = [float(t) for t in line.split()]
        pts = [v[i:i + 3] for i in range(0, 12, 3)]
        bio = [Vector(*p) for p in pts]
        gem = [gemmi.Position(*p) for p in pts]
        out.write("%.12f %.12f %.12f %.12f\n" % (
            math.degrees(calc_dihedral(*bio)), math.degrees(calc_angle(*bio[:3])),
            math.degrees(gemmi.calculate_dihedral(*gem)),
            math.degrees(gemmi.calculate_angle(*gem[:3]))))
