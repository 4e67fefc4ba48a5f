#!/usr/bin/python3
"""Compares the coordinates celvane-probe prints after moving a layer at
random and resetting its orientation with the file's own coordinates as gemmi
reads them.  Arguments: probe, file, seed.  Prints the largest deviation and
"N atoms compared"; exits 1 when an atom is off by more than 1e-6 angstrom."""
import subprocess
import sys

import gemmi


def main(probe, path, seed):
    out = subprocess.run([probe, "reset", "--seed", seed, path], capture_output=True, text=True, check=True).stdout
    st = gemmi.read_pdb(path)
    places = {}
    for chain in st[0]:
        for residue in chain:
            number = "%d%s" % (residue.seqid.num, residue.seqid.icode.strip())
            for atom in residue:
                key = (chain.name, number, atom.name)
                if key not in places:  # the first alternate location, as the reader keeps
                    places[key] = (atom.pos.x, atom.pos.y, atom.pos.z)
    worst, compared = 0.0, 0
    for line in out.splitlines():
        f = line.split("\t")
        if f[0] != "atom":
            continue
        key = (f[1], f[2], f[3])
        if key not in places:
            continue
        x, y, z = (float(v) for v in f[4:7])
        fx, fy, fz = places[key]
        worst = max(worst, abs(x - fx), abs(y - fy), abs(z - fz))
        compared += 1
    print("largest deviation %.3e, %d atoms compared" % (worst, compared))
    return 0 if compared > 0 and worst <= 1e-6 else 1


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
