#!/usr/bin/python3
"""Compares `celvane-probe dump` of a PDB file with gemmi's reading of it.

usage: compare_gemmi.py PROBE FILE [--models N] [--keep-solvent]

Checks, per model loaded: every atom's name, residue name, number with
insertion code, chain, coordinates (3 decimals), occupancy and B-factor
(2 decimals) against gemmi, with the reader's rules applied to gemmi's side:
waters left out unless kept, hydrogens of standard residues in the hydrogen
table, the first alternate location of a standard residue's atom, residues
lacking two backbone atoms dropped, ACE skipped.  Bonds are checked by
distance, and every pair of linked residues by its C-N distance.
Prints one line per fault and exits 1 when there is any.
"""
import math
import subprocess
import sys

import gemmi

from monomers import dictionary_bonds

AMINO = {"ALA", "ARG", "ASN", "ASP", "CYS", "GLN", "GLU", "GLY", "HIS", "ILE",
         "LEU", "LYS", "MET", "PHE", "PRO", "SER", "THR", "TRP", "TYR", "VAL"}
NUCLEO = {"A", "C", "G", "T", "U", "DA", "DC", "DG", "DT", "DU"}
SOLVENT = {"HOH", "WAT", "SOL"}


def fmt3(v):
    return "%.3f" % v


def scaled(v):
    # The reader keeps occupancy and B-factor as trunc((v + 0.001) x 100).
    return "%.2f" % (int((v + 0.001) * 100) / 100.0)


def is_hydrogen(atom):
    return atom.element.name in ("H", "D")


def expected_atoms(model, keep_solvent):
    """(key -> fields) the reader should produce, and keys of dropped residues."""
    want = {}
    hydrogens = {}
    for chain in model:
        cname = chain.name or " "
        for res in chain:
            name = res.name
            number = res.seqid.num
            icode = res.seqid.icode.strip()
            num = "%d%s" % (number, icode)
            standard = name in AMINO or name in NUCLEO
            if res.het_flag == "H" and name in AMINO:
                standard = False  # HETATM records are hetero groups whatever their name
            if name in ("ACE", "OXT"):
                continue
            if name in SOLVENT and not keep_solvent:
                continue
            if name in AMINO and standard:
                present = {a.name for a in res if not is_hydrogen(a)}
                if sum(1 for b in ("N", "CA", "C", "O") if b not in present) >= 2:
                    continue
            seen = set()
            for atom in res:
                if standard and is_hydrogen(atom):
                    hydrogens.setdefault((cname, num), []).append(atom)
                    continue
                an = atom.name
                if standard:
                    if an in seen:
                        continue  # a later alternate location of the same atom
                    seen.add(an)
                    if name in NUCLEO:
                        an = an.replace("'", "*").replace("OP1", "O1P").replace("OP2", "O2P")
                        if name in ("T", "DT") and an == "C7":
                            an = "C5M"
                key = (cname, num, an, sum(1 for k in want if k[:3] == (cname, num, an)))
                want[key] = (name if an != "OXT" else "OXT", fmt3(atom.pos.x), fmt3(atom.pos.y), fmt3(atom.pos.z),
                             scaled(atom.occ), scaled(atom.b_iso))
    return want, hydrogens


def main():
    probe, path = sys.argv[1], sys.argv[2]
    args = sys.argv[3:]
    models = None
    keep_solvent = "--keep-solvent" in args
    if "--models" in args:
        models = int(args[args.index("--models") + 1])
    cmd = [probe, "dump", "--no-rebuild"] + args + [path]
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    layers = {}
    bonds = []
    links = []
    hyd = {}
    for line in out.splitlines():
        f = line.split("\t")
        if f[0] == "bond":
            bonds.append(tuple(int(x) for x in f[1:]))
        elif f[0] == "link":
            links.append(tuple(int(x) for x in f[1:]))
        elif f[0] == "hydrogen":
            hyd.setdefault(int(f[1]), []).append(f)
        elif f[0] == "message":
            pass
        else:
            layers.setdefault(int(f[0]), []).append(f)
    st = gemmi.read_structure(path)
    faults = []
    template_checks = 0
    expected_models = len(st) if models is None else min(models, len(st))
    if models is None:
        expected_models = min(len(st), 4)  # the headless answer keeps the default count
    if len(layers) != expected_models:
        faults.append("layers: %d, gemmi models to load: %d" % (len(layers), expected_models))
    for li in sorted(layers):
        if li >= len(st):
            break
        want, want_h = expected_atoms(st[li], keep_solvent)
        got = {}
        groups = {}
        for f in layers[li]:
            _, gi, chain, res, num, name, el, x, y, z, occ, b, flags = f
            groups.setdefault(int(gi), []).append(f)
            if x == "-":
                continue  # a template atom the file does not give
            k = (chain, num, name)
            n = len([1 for kk in got if kk[:3] == k])
            got[k + (n,)] = (res, x, y, z, occ, b)
        for k in sorted(set(want) | set(got)):
            if k not in got:
                faults.append("layer %d: missing %s" % (li, k))
            elif k not in want:
                faults.append("layer %d: extra %s %s" % (li, k, got[k]))
            else:
                w, g = want[k], got[k]
                gb = g[5] if g[5] != "-" else "99.99"
                if (w[0], w[1], w[2], w[3], w[4], w[5]) != (g[0], g[1], g[2], g[3], g[4], gb):
                    faults.append("layer %d: %s gemmi %s probe %s" % (li, k, w, g))
        # Hydrogens of standard residues: same count and positions per residue.
        got_h = {}
        for f in hyd.get(li, []):
            gi = int(f[2])
            g0 = groups[gi][0]
            if g0[3] not in AMINO and g0[3] not in NUCLEO:
                continue  # hetero hydrogens stay in their group too
            got_h.setdefault((g0[2], g0[4]), []).append((f[5], f[6], f[7]))
            parent = groups[gi][int(f[4])]
            if parent[7] != "-":
                d = math.dist([float(parent[7]), float(parent[8]), float(parent[9])],
                              [float(f[5]), float(f[6]), float(f[7])])
                if d > 2.0 and int(f[4]) != 0:
                    faults.append("layer %d: hydrogen %s parent %s at %.2f A" % (li, f[3], parent[5], d))
        for k in set(want_h) | set(got_h):
            w = sorted((fmt3(a.pos.x), fmt3(a.pos.y), fmt3(a.pos.z)) for a in want_h.get(k, []))
            g = sorted(got_h.get(k, []))
            if w != g:
                faults.append("layer %d: hydrogens of %s: gemmi %d probe %d" % (li, k, len(w), len(g)))
        # Bonds: by distance, across groups by the CONECT limits.
        pos = {}
        for gi, atoms in groups.items():
            for ai, f in enumerate(atoms):
                pos[(gi, ai)] = None if f[7] == "-" else (float(f[7]), float(f[8]), float(f[9]))
        for b in bonds:
            if b[0] != li:
                continue
            _, gi, a, pg, pa = b
            p, q = pos.get((gi, a)), pos.get((pg, pa))
            if p is None or q is None:
                faults.append("layer %d: bond to a missing atom %s" % (li, b))
                continue
            d = math.dist(p, q)
            limit = 3.05 if gi == pg else 2.8
            if d > limit:
                faults.append("layer %d: bond %s is %.2f A long" % (li, b, d))
        # Template check: the atoms a standard residue bonds by its template
        # order stand at bonding distance (the dictionary's length, loosely).
        for gi, atoms in groups.items():
            resn = atoms[0][3]
            if resn not in AMINO:
                continue
            where = {f[5]: f for f in atoms if f[7] != "-"}
            for (a, b), length in dictionary_bonds(resn, heavy_only=True).items():
                if a in where and b in where:
                    d = math.dist([float(x) for x in where[a][7:10]], [float(x) for x in where[b][7:10]])
                    template_checks += 1
                    if abs(d - length) > 0.35:
                        faults.append("layer %d: %s %s %s-%s %.2f A, template %.2f" % (li, resn, atoms[0][4], a, b, d, length))
        linked = {(gi, gj) for (l2, gi, gj) in links if l2 == li}
        for gi in sorted(groups):
            gj = gi + 1
            if gj not in groups:
                continue
            a, b = groups[gi], groups[gj]
            if a[0][2] != b[0][2]:
                continue
            amino = a[0][3] in AMINO and b[0][3] in AMINO and len(a) >= 4 and len(b) >= 4
            if not amino or a[2][5] != "C" or b[0][5] != "N" or a[2][7] == "-" or b[0][7] == "-":
                continue
            d = math.dist([float(x) for x in a[2][7:10]], [float(x) for x in b[0][7:10]])
            if (d <= 2.0) != ((gi, gj) in linked):
                faults.append("layer %d: groups %d-%d C-N %.3f A linked %s" % (li, gi, gj, d, (gi, gj) in linked))
    for f in faults[:200]:
        print(f)
    print("%s: %d layers, %d template bonds, %d faults" % (path, len(layers), template_checks, len(faults)))
    return 1 if faults or template_checks == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
