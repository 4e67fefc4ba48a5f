#!/usr/bin/python3
"""Compares the program's GROMOS96 set-up with GROMACS (gromos43a1).

usage: compare_gromacs.py PROBE FILE pairs      exclusions and 1-4 pairs
       compare_gromacs.py PROBE FILE hydrogens  amide, aromatic, NH2, hydroxyl and
                                                ammonium hydrogens

The structure is run through `gmx pdb2gmx -ff gromos43a1 -water none -ignh`
and `gmx grompp -pp`, and through `celvane-probe ffsetup` / `hydrogens`.
Names are mapped (structure "1HE2" is GROMOS HE21; the pseudo-group HHT's
H1, H2 and the first residue's H are the ammonium H1, H2, H3; OXT's atom
and the last residue's O are O2 and O1).  The histidine ring hydrogen is
left out when the two programs chose different tautomers.  Pairs of two
hydrogens are left out of the 1-4 comparison: the force field's building
blocks ask GROMACS not to generate them (HH14 = 0), while GROMOS lists them.
Prints every difference and a last line "N faults".
"""
import math
import os
import subprocess
import sys
import tempfile

from gmxtopology import ProcessedTopology


def Gromacs(pdb, work):
    with open(pdb) as f:
        lines = [l for l in f if l.startswith(("ATOM", "HETATM", "TER", "END")) and l[17:20] != "HOH"]
    topology = ProcessedTopology(lines, work)
    atoms, bonds, pairs, excl, nrexcl, sec, mol = {}, [], set(), set(), 3, None, False
    with open(topology) as f:
        for line in f:
            line = line.split(";")[0].strip()
            if not line:
                continue
            if line.startswith("["):
                sec = line.strip("[] ")
                continue
            v = line.split()
            if sec == "moleculetype":
                nrexcl = int(v[1])
            elif sec == "atoms":
                atoms[int(v[0])] = (int(v[2]), v[3], v[4])  # residue number, residue, atom
            elif sec == "bonds":
                bonds.append((int(v[0]), int(v[1])))
            elif sec == "pairs":
                pairs.add(frozenset((int(v[0]), int(v[1]))))
            elif sec == "exclusions":
                for o in v[1:]:
                    excl.add(frozenset((int(v[0]), int(o))))
    adj = {a: set() for a in atoms}
    for a, b in bonds:
        adj[a].add(b)
        adj[b].add(a)
    for a in atoms:
        seen, front = {a}, {a}
        for _ in range(nrexcl):
            front = {n for x in front for n in adj[x]} - seen
            seen |= front
        for b in seen - {a}:
            excl.add(frozenset((a, b)))
    xyz = {}
    with open(os.path.join(work, "out.gro")) as f:
        gro = f.read().splitlines()
    for k, line in enumerate(gro[2:2 + len(atoms)]):
        xyz[k + 1] = tuple(10 * float(line[20 + 8 * i:28 + 8 * i]) for i in range(3))
    return atoms, excl, pairs, xyz


def Key(number, name):
    return (int(number), name)


def OurName(block, name, last):
    if name[0].isdigit():
        name = name[1:] + name[0]
    return name


def Probe(probe, pdb, command):
    out = subprocess.run([probe, command, pdb], capture_output=True, text=True).stdout
    return [l.split("\t") for l in out.splitlines()]


def OurAtoms(rows):
    """group index -> (number, block, [(key or None)])."""
    groups = {}
    for r in rows:
        if r[0] != "atom":
            continue
        gi, number, block, idx, name = int(r[1]), r[3], r[4], int(r[5]), r[6]
        groups.setdefault(gi, [number, block, {}])[2][idx] = name
    keys = {}
    order = sorted(groups)
    for gi in order:
        number, block, names = groups[gi]
        for idx, name in names.items():
            n = OurName(block, name, False)
            if block == "HHT":
                keys[(gi, idx)] = Key(number, name)
                continue
            if block == "OXT":
                keys[(gi, idx)] = Key(number, "O2")
                continue
            nxt = groups.get(gi + 1)
            prv = groups.get(gi - 1)
            if nxt and nxt[1] == "OXT" and n == "O":
                n = "O1"
            if prv and prv[1] == "HHT" and n == "H":
                n = "H3"
            keys[(gi, idx)] = Key(number, n)
    return groups, keys


def ComparePairs(probe, pdb, work):
    atoms, excl, pairs, _ = Gromacs(pdb, work)
    index = {(res, name): i for i, (res, _, name) in atoms.items()}
    resname = {res: rn for res, rn, _ in atoms.values()}
    rows = Probe(probe, pdb, "ffsetup")
    groups, keys = OurAtoms(rows)
    skip = set()
    for gi, (number, block, names) in groups.items():
        if block.startswith("HIS") and resname.get(int(number), block) != block:
            for idx, name in names.items():
                if name in ("HD1", "HE2"):
                    skip.add(keys[(gi, idx)])
    for k in sorted(set(keys.values()) - set(index)):
        if k not in skip:
            print("atom %s %s has no GROMACS partner" % k)
    ours_all, ours14 = set(), set()
    for r in rows:
        if r[0] != "pair":
            continue
        a, b = keys[(int(r[1]), int(r[2]))], keys[(int(r[4]), int(r[5]))]
        if a in skip or b in skip:
            continue
        if a not in index or b not in index:
            continue
        p = frozenset((index[a], index[b]))
        ours_all.add(p)
        if r[7] == "1":
            ours14.add(p)
    known = {index[k] for k in keys.values() if k in index and k not in skip}
    theirs_all = {p for p in excl if p <= known}
    hydrogen = {i for i, (_, _, name) in atoms.items() if name.startswith("H")}
    theirs14 = {p for p in pairs if p <= known}
    ours14_cmp = {p for p in ours14 if not p <= hydrogen}
    faults = 0

    def Show(p):
        return " - ".join("%d %s" % (atoms[i][0], atoms[i][2]) for i in sorted(p))

    for p in sorted(theirs_all - ours_all, key=sorted):
        print("excluded or 1-4 in GROMACS only:", Show(p))
        faults += 1
    for p in sorted(ours_all - theirs_all, key=sorted):
        print("excluded or 1-4 here only:", Show(p))
        faults += 1
    for p in sorted(theirs14 - ours14_cmp, key=sorted):
        print("1-4 pair in GROMACS only:", Show(p))
        faults += 1
    for p in sorted(ours14_cmp - theirs14, key=sorted):
        print("1-4 pair here only:", Show(p))
        faults += 1
    print("%d pairs compared, %d 1-4 pairs" % (len(theirs_all), len(theirs14)))
    return faults


AROMATIC = {"PHE": "HD1 HD2 HE1 HE2 HZ", "TYR": "HD1 HD2 HE1 HE2", "TRP": "HD1 HE1 HE3 HZ2 HZ3 HH2",
            "HISA": "HD1", "HISB": "HE2"}
# The NH2 groups (each hydrogen under its own name), the arginine NE
# hydrogen and the ammonium hydrogens of lysine.
POLAR = {"ASN": "HD21 HD22", "GLN": "HE21 HE22", "ARG": "HE HH11 HH12 HH21 HH22", "LYSH": "HZ1 HZ2 HZ3"}
# Hydroxyl hydrogen, its oxygen and the carbon bonded to it: the program
# turns the hydrogen to the side that makes the better hydrogen bond, so
# GROMACS's place or its half-turn about the C-O axis is right.
HYDROXYL = {"SER": ("HG", "OG", "CB"), "THR": ("HG1", "OG1", "CB"), "TYR": ("HH", "OH", "CZ")}


def Turn(point, origin, towards, degrees):
    """point turned by degrees about the axis from towards through origin."""
    axis = [o - t for o, t in zip(origin, towards)]
    norm = math.sqrt(sum(a * a for a in axis))
    u = [a / norm for a in axis]
    v = [p - o for p, o in zip(point, origin)]
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    along = sum(a * b for a, b in zip(u, v))
    cross = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
    return tuple(o + b * c + x * s + a * along * (1 - c) for o, a, b, x in zip(origin, u, v, cross))


def CompareHydrogens(probe, pdb, work):
    atoms, _, _, xyz = Gromacs(pdb, work)
    index = {(res, name): i for i, (res, _, name) in atoms.items()}
    resname = {res: rn for res, rn, _ in atoms.values()}
    first = min(resname)
    faults = compared = 0
    worst = 0.0
    for r in Probe(probe, pdb, "hydrogens"):
        if r[0] != "hydrogen":
            continue
        number, block, name = int(r[3]), r[4], OurName(r[4], r[5], False)
        # The chain start's ammonium: the first residue's amide hydrogen is
        # GROMACS's H3 (HHT's two are not in the table).
        if name == "H" and number == first:
            name = "H3"
        wanted = name == "H" and number != first
        wanted = wanted or name == "H3" and number == first
        wanted = wanted or name in AROMATIC.get(block, "").split() or name in POLAR.get(block, "").split()
        hydroxyl = HYDROXYL.get(block)
        wanted = wanted or (hydroxyl and name == hydroxyl[0])
        if not wanted or (block.startswith("HIS") and resname.get(number) != block):
            continue
        i = index.get((number, name))
        if i is None:
            print("hydrogen %d %s %s has no GROMACS partner" % (number, block, name))
            faults += 1
            continue
        if r[7] == "-":
            print("hydrogen %d %s %s not placed" % (number, block, name))
            faults += 1
            continue
        ours = tuple(float(v) for v in r[7:10])
        d = math.dist(xyz[i], ours)
        if hydroxyl and name == hydroxyl[0]:
            oxygen, carbon = index.get((number, hydroxyl[1])), index.get((number, hydroxyl[2]))
            d = min(d, math.dist(Turn(xyz[i], xyz[oxygen], xyz[carbon], 180), ours))
        if name == "H3":
            # The program eclipses this hydrogen with C about N-CA, where
            # GROMACS staggers the three: its H3 turned by 60 degrees.
            n, ca = xyz[index[(number, "N")]], xyz[index[(number, "CA")]]
            d = min(math.dist(Turn(xyz[i], n, ca, a), ours) for a in (-60, 60))
        compared += 1
        worst = max(worst, d)
        if d > 0.1:
            print("hydrogen %d %s %s is %.3f A from GROMACS's" % (number, block, name, d))
            faults += 1
    print("%d hydrogens compared, largest distance %.3f A" % (compared, worst))
    return faults


def main(argv):
    probe, pdb, mode = argv[:3]
    with tempfile.TemporaryDirectory() as work:
        faults = ComparePairs(probe, pdb, work) if mode == "pairs" else CompareHydrogens(probe, pdb, work)
    print("%d faults" % faults)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
