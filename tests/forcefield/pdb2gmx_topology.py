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
proper dihedral (phase, k, multiplicity) on the same atoms; every 1-4 pair
with its C6 and C12; a term that one side has on atoms both sides know and
the other lacks is a fault.

A 1-4 pair takes, for each of its two atoms, the square roots of CS6 and CS12
of the atom's type, and C6 and C12 are their products.  The program's data
give those of most types as 43A1 has them (GROMACS's [pairtypes] of a type
with itself): there its pairs must be GROMACS's.  Where they give other
values (WRITTEN below, read from the data file the program reads), a pair
with such a type must have the values they give; those pairs are counted by
their types' names.  Atoms
only one side has (a histidine tautomer chosen differently) are counted and
their terms left out.  Prints the counts and a last line "N faults".
"""
import math
import os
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
    names, charges, terms, sec = {}, {}, {"bond": [], "angle": [], "improper": [], "torsion": [], "pair": []}, None
    types, pairtypes = {}, {}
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
                types[int(v[0])] = v[1]
            elif sec == "pairtypes":
                pairtypes[(v[0], v[1])] = pairtypes[(v[1], v[0])] = (float(v[3]), float(v[4]))
            elif sec == "pairs":
                terms["pair"].append([int(v[0]), int(v[1])])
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
    terms["pair"] = [(ids, list(pairtypes[(types[ids[0]], types[ids[1]])])) for ids in terms["pair"]]
    return names, charges, terms, types, pairtypes


def Ours(probe, pdb):
    r = subprocess.run([probe, "ffdump", pdb], capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit("probe failed:\n" + r.stderr[-2000:])
    rows = [l.split("\t") for l in r.stdout.splitlines()]
    atoms = [x for x in rows if x[0] == "atom"]
    block_of = {}
    for a in atoms:
        block_of[int(a[2])] = a[4]
    names, charges, residues, types = {}, {}, {}, {}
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
        types[n] = int(a[6])
        residues[n] = block[:3]
    terms = {"bond": [], "angle": [], "improper": [], "torsion": [], "pair": []}
    kinds = {}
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
        elif x[0] == "pair":
            # A pair listed twice keeps the kind of its first entry (kind 0
            # excluded, 1 a 1-4 pair); "pair i j kind c6 c12".
            key = (int(x[1]), int(x[2]))
            if key not in kinds:
                kinds[key] = int(x[3])
                if kinds[key] != 0:
                    terms["pair"].append(([key[0], key[1]], [float(x[4]), float(x[5])]))
    return names, charges, terms, residues, types


# The square roots of CS6 and CS12 the program's data give each type for its
# 1-4 pairs: four types have values of their own (by type number: CH1, CH2,
# CH3 and CR1 in 43A1), every other type its class-1 sqrt C12 of the data
# file "nonbonds.prm" (line t of the file is type t).
SPECIAL_14 = {12: (0.05396, 0.001933), 13: (0.06873, 0.002667), 14: (0.08278, 0.003473), 16: (0.07435, 0.002886)}


def Written14():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "_stuff_", "grmparam", "nonbonds.prm")
    values, t = {}, 0
    with open(path) as f:
        lines = f.read().splitlines()
    for line in lines[2:]:
        if not line.strip() or line.startswith("#"):
            continue
        v = line.split()
        t += 1
        values[t] = SPECIAL_14.get(t, (float(v[1]), float(v[2])))
    return values


IONISABLE = {"LYS", "ARG", "ASP", "GLU", "HIS"}


def Key(kind, atoms):
    """A term's atoms in a form that does not depend on the direction they are listed in."""
    if kind in ("bond", "pair"):
        return frozenset(atoms)
    if kind == "improper":
        return frozenset(atoms)
    return min(tuple(atoms), tuple(reversed(atoms)))


def Agree(a, b):
    return abs(a - b) <= 1e-4 * max(1.0, abs(a), abs(b))


def AgreeRelative(a, b):
    """For C6 and C12, whose values (1e-3 to 1e-8) are far below the unit."""
    return abs(a - b) <= 1e-4 * max(abs(a), abs(b))


def main(argv):
    probe, pdb = argv[:2]
    with tempfile.TemporaryDirectory() as work:
        gnames, gcharges, gterms, gtypes, gpairtypes = Gromacs(pdb, work)
    onames, ocharges, oterms, oresidues, otypes = Ours(probe, pdb)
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
    # The 1-4 pairs of types whose written values are not 43A1's take the
    # written values; the rest are compared with GROMACS's below.
    written = Written14()
    gby_name = {k: gtypes[i] for i, k in gnames.items()}
    type_name = {otypes[i]: gby_name[k] for i, k in onames.items() if k in gby_name}
    changed_types = set()
    for t, name in type_name.items():
        own = gpairtypes[(name, name)]
        if not (AgreeRelative(written[t][0] ** 2, own[0]) and AgreeRelative(written[t][1] ** 2, own[1])):
            changed_types.add(t)
    print("types whose written 1-4 values are not 43A1's: %s" %
          (" ".join(sorted(type_name[t] for t in changed_types)) or "none"))
    changed = {}
    kept = []
    for ids, values in oterms["pair"]:
        ta, tb = otypes[ids[0]], otypes[ids[1]]
        if ta not in changed_types and tb not in changed_types:
            kept.append((ids, values))
            continue
        want = [written[ta][0] * written[tb][0], written[ta][1] * written[tb][1]]
        if not all(AgreeRelative(a, b) for a, b in zip(values, want)):
            Fault("1-4 pair %s %s: here %s, written %s" % (onames[ids[0]], onames[ids[1]], values, want))
        label = "-".join(sorted((type_name[ta], type_name[tb])))
        changed[label] = changed.get(label, 0) + 1
    print("1-4 pairs the written values change: %d (%s)" %
          (sum(changed.values()), ", ".join("%s %d" % kv for kv in sorted(changed.items()))))
    changed_keys = {Key("pair", [onames[i] for i in ids]) for ids, _ in oterms["pair"]} - \
        {Key("pair", [onames[i] for i in ids]) for ids, _ in kept}
    for kind in ("bond", "angle", "improper", "torsion", "pair"):
        sides = []
        for names, terms in ((gnames, gterms), (onames, oterms)):
            table = {}
            for ids, values in terms[kind]:
                keys = [names[i] for i in ids]
                if all(k in known for k in keys):
                    table.setdefault(Key(kind, keys), []).append(values)
            sides.append(table)
        g, o = sides
        if kind == "pair":
            # Compared above: only whether GROMACS has them too.
            for key in changed_keys & set(g):
                g[key] = o[key]
        for key in sorted(set(g) | set(o), key=str):
            if key not in o or key not in g:
                Fault("%s %s only %s" % (kind, key, "in GROMACS" if key not in o else "here"))
                continue
            gv, ov = sorted(g[key]), sorted(o[key])
            agree = AgreeRelative if kind == "pair" else Agree
            if len(gv) != len(ov) or not all(agree(a, b) for x, y in zip(gv, ov) for a, b in zip(x, y)):
                Fault("%s %s GROMACS %s, here %s" % (kind, key, gv, ov))
        print("%s terms: GROMACS %d, here %d" % (kind, len(g), len(o)))
    print("%d faults" % faults)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
