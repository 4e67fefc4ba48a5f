#!/usr/bin/python3
"""Compares the program's GROMOS96 topology with the one GROMACS builds itself.

usage: pdb2gmx_topology.py PROBE FILE

The structure's heavy atoms go through `gmx pdb2gmx -ff gromos43a1 -water none
-ignh` and `gmx grompp -pp`: GROMACS's own building blocks, parameters and
charges for the force field.  `celvane-probe ffdump FILE` gives the program's
prepared layer: its atoms with their charges and every bonded term with its
parameters.  Atoms are matched by residue number and name (structure "1HE2"
is GROMOS HE21; the pseudo-group HHT's H1, H2 and the first residue's H are
the ammonium H1, H2, H3; OXT's atom and the last residue's O are O2 and O1).

Compared, each to 4 decimals (relative for force constants): the charge of
every atom outside the ionisable side chains and the chain ends (the
program keeps those neutral, another charge model: only counted); every bond (b0, kb), angle (cos theta0, k), improper (xi0, k) and
proper dihedral (phase, k, multiplicity) on the same atoms; a term that one
side has on atoms both sides know and the other lacks is a fault.  Atoms
only one side has (a histidine tautomer chosen differently) are counted and
their terms left out.  Prints the counts and a last line "N faults".
"""
import math
import subprocess
import sys
import tempfile

from gmxtopology import ProcessedTopology

faults = 0


def Fault(text):
    global faults
    faults += 1
    if faults <= 400:
        print("FAULT", text)


def Gromacs(pdb, work):
    """atom index -> (residue number, name), charge by index, and the terms."""
    with open(pdb) as f:
        lines = [l for l in f if l.startswith(("ATOM", "TER", "END"))]
    topology = ProcessedTopology(lines, work)
    names, charges, terms, sec = {}, {}, {"bond": [], "angle": [], "improper": [], "torsion": []}, None
    with open(topology) as f:
        for line in f:
            line = line.split(";")[0].strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("["):
                sec = line.strip("[] ")
                continue
            v = line.split()
            if sec == "atoms":
                names[int(v[0])] = (int(v[2]), v[4])
                charges[int(v[0])] = float(v[6])
            elif sec == "bonds":
                terms["bond"].append(([int(v[0]), int(v[1])], [float(v[3]), float(v[4])]))
            elif sec == "angles":
                terms["angle"].append(([int(v[0]), int(v[1]), int(v[2])],
                                       [math.cos(math.radians(float(v[4]))), float(v[5])]))
            elif sec == "dihedrals":
                ids = [int(x) for x in v[:4]]
                if v[4] == "2":
                    terms["improper"].append((ids, [abs(float(v[5])), float(v[6])]))
                else:
                    terms["torsion"].append((ids, [math.cos(math.radians(float(v[5]))), float(v[6]), int(v[7])]))
    return names, charges, terms


def Ours(probe, pdb):
    r = subprocess.run([probe, "ffdump", pdb], capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit("probe failed:\n" + r.stderr[-2000:])
    rows = [l.split("\t") for l in r.stdout.splitlines()]
    atoms = [x for x in rows if x[0] == "atom"]
    block_of = {}
    for a in atoms:
        block_of[int(a[2])] = a[4]
    names, charges, residues = {}, {}, {}
    for a in atoms:
        n, gi, number, block, name = int(a[1]), int(a[2]), a[3], a[4], a[5].strip()
        if name[:1].isdigit():
            name = name[1:] + name[0]
        if block == "OXT":
            name = "O2"
        elif block_of.get(gi + 1) == "OXT" and name == "O":
            name = "O1"
        elif block_of.get(gi - 1) == "HHT" and name == "H":
            name = "H3"
        names[n] = (int(number), name)
        charges[n] = float(a[7])
        residues[n] = block[:3]
    terms = {"bond": [], "angle": [], "improper": [], "torsion": []}
    for x in rows:
        if x[0] == "bond":
            terms["bond"].append(([int(x[1]), int(x[2])], [float(x[3]), float(x[4])]))
        elif x[0] == "angle":
            terms["angle"].append(([int(x[1]), int(x[2]), int(x[3])], [float(x[4]), float(x[5])]))
        elif x[0] == "improper":
            # Radians and per radian squared here, degrees in GROMACS's file;
            # the sign of xi0 follows the order the four atoms are listed in.
            terms["improper"].append(([int(v) for v in x[1:5]],
                                      [abs(math.degrees(float(x[5]))), float(x[6]) * (180 / math.pi) ** 2]))
        elif x[0] == "torsion":
            terms["torsion"].append(([int(v) for v in x[1:5]], [float(x[6]), float(x[7]), int(x[5])]))
    return names, charges, terms, residues


IONISABLE = {"LYS", "ARG", "ASP", "GLU", "HIS"}


def Key(kind, atoms):
    """A term's atoms in a form that does not depend on the direction they are listed in."""
    if kind == "bond":
        return frozenset(atoms)
    if kind == "improper":
        return frozenset(atoms)
    return min(tuple(atoms), tuple(reversed(atoms)))


def Agree(a, b):
    return abs(a - b) <= 1e-4 * max(1.0, abs(a), abs(b))


def main(argv):
    probe, pdb = argv[:2]
    with tempfile.TemporaryDirectory() as work:
        gnames, gcharges, gterms = Gromacs(pdb, work)
    onames, ocharges, oterms, oresidues = Ours(probe, pdb)
    known = set(gnames.values()) & set(onames.values())
    print("atoms: GROMACS %d, here %d, matched %d" % (len(gnames), len(onames), len(known)))
    for side, names in (("GROMACS", gnames), ("here", onames)):
        alone = sorted(set(names.values()) - known)
        if alone:
            print("only %s: %s" % (side, " ".join("%d:%s" % k for k in alone)))
    # The program keeps the ionisable side chains (Lys, Arg, Asp, Glu, His)
    # and the chain ends neutral, as GROMOS does in vacuo; pdb2gmx charges
    # them.  Those charges belong to another model and are only counted; the
    # rest share 43A1's charges.
    gby = {k: i for i, k in gnames.items()}
    first, last = min(k[0] for k in known), max(k[0] for k in known)
    checked, other = 0, 0
    for i, key in onames.items():
        if key not in gby:
            continue
        if oresidues[i] in IONISABLE or key[0] in (first, last):
            other += abs(ocharges[i] - gcharges[gby[key]]) > 5e-4
            continue
        checked += 1
        if abs(ocharges[i] - gcharges[gby[key]]) > 5e-4:
            Fault("charge of %d:%s here %.4f, GROMACS %.4f" % (key + (ocharges[i], gcharges[gby[key]])))
    print("charges compared: %d; of ionisable groups and chain ends, another model: %d differ" % (checked, other))
    for kind in ("bond", "angle", "improper", "torsion"):
        sides = []
        for names, terms in ((gnames, gterms), (onames, oterms)):
            table = {}
            for ids, values in terms[kind]:
                keys = [names[i] for i in ids]
                if all(k in known for k in keys):
                    table.setdefault(Key(kind, keys), []).append(values)
            sides.append(table)
        g, o = sides
        for key in sorted(set(g) | set(o), key=str):
            if key not in o or key not in g:
                Fault("%s %s only %s" % (kind, key, "in GROMACS" if key not in o else "here"))
                continue
            gv, ov = sorted(g[key]), sorted(o[key])
            if len(gv) != len(ov) or not all(Agree(a, b) for x, y in zip(gv, ov) for a, b in zip(x, y)):
                Fault("%s %s GROMACS %s, here %s" % (kind, key, gv, ov))
        print("%s terms: GROMACS %d, here %d" % (kind, len(g), len(o)))
    print("%d faults" % faults)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
