#!/usr/bin/python3
"""Compares the program's GROMOS96 energies with GROMACS.

usage: gromacs_energies.py PROBE FILE

`celvane-probe ffdump FILE` gives the structure as the program prepared it
(its hydrogens, per-atom charges and types, coordinates in nm), every bonded
term with its parameters, the excluded and 1-4 pairs and the Lennard-Jones
pair parameters, and the program's energy of each term.  That system is
written as a GROMACS topology (quartic G96 bonds, cosine-harmonic G96
angles, harmonic impropers, periodic propers, explicit 1-4 pairs with
fudgeQQ 1, every listed pair excluded from the normal pairs), in a box
three times the cut-off, with a plain cut-off beyond the molecule's
diameter, no modifiers and epsilon-r 1, and run through `gmx grompp` and
`gmx mdrun -rerun` and `gmx energy`.

CELVANE_GMX, when set, names the gmx program to run instead of the `gmx`
on the search path (a GROMACS built for this CPU, for one).

When this machine's `gmx mdrun` refuses to start (built for the rdtscp
instruction the CPU lacks), the reference is the processed topology of
`gmx grompp -pp` evaluated here with numpy after the GROMACS manual's
functional forms.  The line "reference: ..." says which one was used.

Prints one line per term and a last line "N faults" (relative difference
above 1e-4 is a fault).
"""
import math
import os
import subprocess
import sys
import tempfile

import numpy as np

TOLERANCE = 1e-4
GMX = os.environ.get("CELVANE_GMX") or "gmx"
DEG = 180.0 / math.pi


def Run(cmd, cwd, stdin=None, check=True):
    r = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True, input=stdin)
    if check and r.returncode != 0:
        sys.exit("command failed: %s\n%s" % (" ".join(cmd), (r.stdout + r.stderr)[-3000:]))
    return r


def Dump(probe, pdb):
    r = subprocess.run([probe, "ffdump", pdb], capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit("probe failed:\n" + r.stderr[-2000:])
    d = {"atom": [], "bond": [], "angle": [], "improper": [], "torsion": [], "pair": [], "ljtype": [], "energy": {}}
    for line in r.stdout.splitlines():
        v = line.split("\t")
        if v[0] == "energy":
            d["energy"][v[1]] = float(v[2])
        elif v[0] in d:
            d[v[0]].append(v[1:])
    return d


def WriteSystem(d, work):
    xyz = np.array([[float(a[7]), float(a[8]), float(a[9])] for a in d["atom"]])
    lo, hi = xyz.min(axis=0), xyz.max(axis=0)
    diameter = float(np.linalg.norm(hi - lo))
    cutoff = math.ceil(diameter + 1.0)
    box = 3.0 * cutoff
    xyz = xyz - (lo + hi) / 2 + box / 2
    with open(os.path.join(work, "conf.gro"), "w") as f:
        f.write("program-prepared structure\n%5d\n" % len(xyz))
        for k, p in enumerate(xyz):
            f.write("%5d%-5s%5s%5d%12.7f%12.7f%12.7f\n" % (1, "PRT", "X", (k + 1) % 100000, p[0], p[1], p[2]))
        f.write("%10.5f%10.5f%10.5f\n" % (box, box, box))
    types = sorted({int(a[5]) for a in d["atom"]})
    t = ["[ defaults ]", "1 1 no 1.0 1.0", "", "[ atomtypes ]"]
    t += ["T%d 6 12.0 0.0 A 0.0 0.0" % n for n in types]
    t += ["", "[ nonbond_params ]"]
    for a, b, c6, c12 in d["ljtype"]:
        if int(a) <= int(b):
            t.append("T%s T%s 1 %s %s" % (a, b, c6, c12))
    t += ["", "[ moleculetype ]", "PROT 0", "", "[ atoms ]"]
    for a in d["atom"]:
        t.append("%s T%s 1 PRT A%s %s %s 12.0" % (a[0], a[5], a[0], a[0], a[6]))
    t += ["", "[ bonds ]"]
    t += ["%s %s 2 %s %s" % tuple(b) for b in d["bond"]]
    t += ["", "[ angles ]"]
    for i, j, k, cos0, kk in d["angle"]:
        t.append("%s %s %s 2 %.10f %s" % (i, j, k, math.acos(max(-1.0, min(1.0, float(cos0)))) * DEG, kk))
    t += ["", "[ dihedrals ]"]
    for i, j, k, l, xi0, kk in d["improper"]:
        t.append("%s %s %s %s 2 %.10f %.10g" % (i, j, k, l, float(xi0) * DEG, float(kk) * DEG * DEG))
    for i, j, k, l, n, cosd, kk in d["torsion"]:
        t.append("%s %s %s %s 9 %s %s %s" % (i, j, k, l, "0.0" if float(cosd) > 0 else "180.0", kk, n))
    t += ["", "[ pairs ]"]
    t += ["%s %s 1 %s %s" % (p[0], p[1], p[3], p[4]) for p in d["pair"] if p[2] == "1"]
    t += ["", "[ exclusions ]"]
    t += ["%s %s" % (p[0], p[1]) for p in d["pair"]]
    t += ["", "[ system ]", "prepared", "", "[ molecules ]", "PROT 1", ""]
    with open(os.path.join(work, "topol.top"), "w") as f:
        f.write("\n".join(t))
    with open(os.path.join(work, "rerun.mdp"), "w") as f:
        f.write("integrator = md\nnsteps = 0\ncutoff-scheme = Verlet\npbc = xyz\n"
                "coulombtype = Cut-off\ncoulomb-modifier = None\nvdwtype = Cut-off\nvdw-modifier = None\n"
                "rcoulomb = %g\nrvdw = %g\nrlist = %g\nverlet-buffer-tolerance = -1\n"
                "epsilon-r = 1\nepsilon-rf = 1\nnstcalcenergy = 1\nnstenergy = 1\nDispCorr = no\n"
                % (cutoff, cutoff, cutoff))
    return cutoff


NAMES = ["G96Bond", "G96Angle", "Proper-Dih.", "Improper-Dih.", "LJ-14", "Coulomb-14", "LJ-(SR)", "Coulomb-(SR)"]


def MdrunEnergies(work):
    """The GROMACS energies, or None when mdrun cannot run on this CPU."""
    r = Run([GMX, "-quiet", "mdrun", "-s", "topol.tpr", "-rerun", "conf.gro", "-nt", "1", "-deffnm", "rerun"],
            work, check=False)
    if r.returncode != 0:
        if "rdtscp" in r.stdout + r.stderr:
            return None
        sys.exit("gmx mdrun failed:\n" + (r.stdout + r.stderr)[-3000:])
    Run([GMX, "-quiet", "energy", "-f", "rerun.edr", "-o", "energy.xvg"], work, stdin="\n".join(NAMES) + "\n\n")
    legends, values = [], None
    with open(os.path.join(work, "energy.xvg")) as f:
        for line in f:
            if line.startswith("@ s") and "legend" in line:
                legends.append(line.split('"')[1].replace(" ", "-"))
            elif line and not line.startswith(("#", "@")):
                values = [float(v) for v in line.split()[1:]]
                break
    return dict(zip(legends, values))


def Section(lines, name):
    out, on = [], False
    for line in lines:
        s = line.split(";")[0].strip()
        if not s or s.startswith("#"):
            continue
        if s.startswith("["):
            on = s.strip("[] ") == name
            continue
        if on:
            out.append(s.split())
    return out


def Dihedral(x, i, j, k, l):
    rij, rkj, rkl = x[i] - x[j], x[k] - x[j], x[k] - x[l]
    m, n = np.cross(rij, rkj), np.cross(rkj, rkl)
    c = np.clip(np.sum(m * n, axis=1) / (np.linalg.norm(m, axis=1) * np.linalg.norm(n, axis=1)), -1, 1)
    phi = np.arccos(c)
    return np.where(np.sum(rij * n, axis=1) < 0, -phi, phi)


def NumpyEnergies(work, cutoff):
    """The processed topology evaluated after the GROMACS manual."""
    with open(os.path.join(work, "processed.top")) as f:
        lines = f.read().splitlines()
    with open(os.path.join(work, "conf.gro")) as f:
        gro = f.read().splitlines()
    natoms = int(gro[1])
    x = np.array([[float(l[20 + 12 * c:32 + 12 * c]) for c in range(3)] for l in gro[2:2 + natoms]])
    fudge_qq = float(Section(lines, "defaults")[0][4])
    atoms = Section(lines, "atoms")
    q = np.array([float(a[6]) for a in atoms])
    tname = [a[1] for a in atoms]
    kinds = sorted(set(tname))
    ti = np.array([kinds.index(t) for t in tname])
    c6t, c12t = np.zeros((len(kinds),) * 2), np.zeros((len(kinds),) * 2)
    for a, b, _, c6, c12 in Section(lines, "nonbond_params"):
        for u, v in ((a, b), (b, a)):
            if u in kinds and v in kinds:
                c6t[kinds.index(u), kinds.index(v)] = float(c6)
                c12t[kinds.index(u), kinds.index(v)] = float(c12)
    f_elec = 138.935458  # GROMACS's 1/(4 pi eps0)
    e = {}
    b = np.array([[float(v) for v in r[:5]] for r in Section(lines, "bonds")])
    i, j = b[:, 0].astype(int) - 1, b[:, 1].astype(int) - 1
    r2 = np.sum((x[i] - x[j]) ** 2, axis=1)
    e["G96Bond"] = float(np.sum(0.25 * b[:, 4] * (r2 - b[:, 3] ** 2) ** 2))
    a = np.array([[float(v) for v in r[:6]] for r in Section(lines, "angles")])
    i, j, k = (a[:, n].astype(int) - 1 for n in range(3))
    u, v = x[i] - x[j], x[k] - x[j]
    cos = np.sum(u * v, axis=1) / (np.linalg.norm(u, axis=1) * np.linalg.norm(v, axis=1))
    e["G96Angle"] = float(np.sum(0.5 * a[:, 5] * (cos - np.cos(a[:, 4] / DEG)) ** 2))
    dih = [r for r in Section(lines, "dihedrals")]
    imp = np.array([[float(v) for v in r[:7]] for r in dih if r[4] == "2"])
    pro = np.array([[float(v) for v in r[:8]] for r in dih if r[4] in ("1", "9")])
    phi = Dihedral(x, *(imp[:, n].astype(int) - 1 for n in range(4)))
    d = phi - imp[:, 5] / DEG
    d = (d + math.pi) % (2 * math.pi) - math.pi
    e["Improper-Dih."] = float(np.sum(0.5 * imp[:, 6] * d ** 2))
    phi = Dihedral(x, *(pro[:, n].astype(int) - 1 for n in range(4)))
    e["Proper-Dih."] = float(np.sum(pro[:, 6] * (1 + np.cos(pro[:, 7] * phi - pro[:, 5] / DEG))))
    p = np.array([[float(v) for v in r[:5]] for r in Section(lines, "pairs")])
    i, j = p[:, 0].astype(int) - 1, p[:, 1].astype(int) - 1
    r = np.linalg.norm(x[i] - x[j], axis=1)
    e["LJ-14"] = float(np.sum(p[:, 4] / r ** 12 - p[:, 3] / r ** 6))
    e["Coulomb-14"] = float(np.sum(fudge_qq * f_elec * q[i] * q[j] / r))
    excluded = set()
    for row in Section(lines, "exclusions"):
        for o in row[1:]:
            excluded.add((min(int(row[0]), int(o)) - 1, max(int(row[0]), int(o)) - 1))
    lj = coul = 0.0
    for s in range(natoms - 1):
        t = np.arange(s + 1, natoms)
        keep = np.array([(s, int(o)) not in excluded for o in t], dtype=bool)
        t = t[keep]
        rr = np.linalg.norm(x[t] - x[s], axis=1)
        inside = rr < cutoff
        t, rr = t[inside], rr[inside]
        lj += float(np.sum(c12t[ti[s], ti[t]] / rr ** 12 - c6t[ti[s], ti[t]] / rr ** 6))
        coul += float(np.sum(f_elec * q[s] * q[t] / rr))
    e["LJ-(SR)"], e["Coulomb-(SR)"] = lj, coul
    return e


def main(argv):
    probe, pdb = argv[:2]
    d = Dump(probe, pdb)
    with tempfile.TemporaryDirectory() as work:
        cutoff = WriteSystem(d, work)
        Run([GMX, "-quiet", "grompp", "-f", "rerun.mdp", "-c", "conf.gro", "-p", "topol.top", "-pp", "processed.top",
             "-o", "topol.tpr", "-maxwarn", "10"], work)
        ref = MdrunEnergies(work)
        if ref is None:
            print("reference: numpy evaluation of the processed topology of gmx grompp -pp "
                  "(gmx mdrun refuses this CPU: built for rdtscp)")
            ref = NumpyEnergies(work, cutoff)
        else:
            print("reference: gmx mdrun -rerun and gmx energy" + ("" if GMX == "gmx" else " (%s)" % GMX))
    ours = d["energy"]
    pairs = [("bonds", ours["bonds"], ref["G96Bond"]), ("angles", ours["angles"], ref["G96Angle"]),
             ("proper dihedrals", ours["torsions"], ref["Proper-Dih."]),
             ("improper dihedrals", ours["impropers"], ref["Improper-Dih."]),
             ("Lennard-Jones", ours["lj"], ref["LJ-14"] + ref["LJ-(SR)"]),
             ("Coulomb", ours["ljcoulomb"] - ours["lj"], ref["Coulomb-14"] + ref["Coulomb-(SR)"])]
    faults = 0
    for name, a, b in pairs:
        rel = abs(a - b) / max(abs(b), 1e-9)
        bad = rel > TOLERANCE
        faults += bad
        print("%-20s program %16.4f  GROMACS %16.4f  relative %.2e%s" % (name, a, b, rel, "  FAULT" if bad else ""))
    print("%d faults" % faults)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
