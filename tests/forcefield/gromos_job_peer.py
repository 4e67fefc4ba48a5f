#!/usr/bin/python3
"""Checks a GROMOS minimisation job written by the program with GROMACS.

usage: gromos_job_peer.py JOB editconf   every chain's POSITION block, as a
                                         .g96 file, read by `gmx editconf`
       gromos_job_peer.py JOB grompp     every amino-acid chain's coordinates
                                         and building blocks through
                                         `gmx pdb2gmx -ff gromos43a1` and
                                         `gmx grompp`

editconf: the atoms GROMACS reads (count, residue, name, position to the
.gro file's 0.001 nm) are those of the block.
grompp: the job's building-block names (AANM) are the residues of the
topology GROMACS builds from the job's coordinates (the bridged cysteines,
CYS1 and CYS2 in GROMOS, are gromos43a1's CYS), the disulfide bridges (NMSS)
are its SG-SG bonds, its heavy atoms stand where the job puts them, and
grompp accepts topology and coordinates with no warning but the one
GROMACS gives for every GROMOS force field.  The job's "OE"
line, a placeholder for the second carboxylate oxygen, is left to pdb2gmx's
C-terminus to build.
Prints every difference and a last line "N faults".
"""
import os
import subprocess
import sys
import tempfile

faults = []


def Fault(text):
    faults.append(text)
    print(text)


def Run(cmd, cwd):
    r = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True)
    if r.returncode != 0:
        Fault("command failed: %s\n%s" % (" ".join(cmd), r.stderr[-1500:]))
        return None
    return r.stdout + r.stderr


def Chains(path):
    """Per chain: its title, POSITION lines, building blocks and bridges."""
    lines = open(path).read().split("\n")
    chains, i = [], 0
    while i < len(lines):
        if lines[i] == "TITLE" and i + 3 < len(lines) and lines[i + 3] == "POSITION":
            title, j = lines[i + 1], i + 4
            atoms = []
            while lines[j] != "END":
                atoms.append(lines[j])
                j += 1
            chains.append({"title": title, "atoms": atoms})
            i = j
        elif lines[i] == "#AANM[1..NRAA+NHEME+NMOL]":
            blocks, j = [], i + 1
            while not lines[j].startswith("#"):
                blocks += lines[j].split()
                j += 1
            chains[-1]["blocks"] = blocks
            i = j
        elif lines[i] == "#NRSS ":
            count = int(lines[i + 2])
            pairs = []
            for k in range(count):
                a, b = lines[i + 6 + k].split()
                pairs.append((int(a), int(b)))
            chains[-1]["bridges"] = pairs
            i += 1
        elif lines[i] == "#NRAA   NHEME    NMOL   NRAA0":
            chains[-1]["amino"] = not lines[i + 1].startswith("0 ")
            i += 1
        else:
            i += 1
    return chains


def WriteG96(path, title, atoms):
    with open(path, "w") as f:
        f.write("TITLE\n%s\nEND\nPOSITION\n" % title)
        for a in atoms:
            f.write(a + "\n")
        f.write("END\n")


def ReadGro(path):
    lines = open(path).read().split("\n")
    n = int(lines[1])
    out = []
    for l in lines[2:2 + n]:
        out.append((int(l[0:5]), l[5:10].strip(), l[10:15].strip(), float(l[20:28]), float(l[28:36]),
                    float(l[36:44])))
    return out


def Parsed(atom):
    return (int(atom[0:5]), atom[6:11].strip(), atom[12:17].strip(), float(atom[24:39]), float(atom[39:54]),
            float(atom[54:69]))


def CheckEditconf(chains, work):
    for c, chain in enumerate(chains):
        WriteG96(os.path.join(work, "c%d.g96" % c), chain["title"], chain["atoms"])
        if Run(["gmx", "-quiet", "editconf", "-f", "c%d.g96" % c, "-o", "c%d.gro" % c], work) is None:
            continue
        got = ReadGro(os.path.join(work, "c%d.gro" % c))
        want = [Parsed(a) for a in chain["atoms"]]
        if len(got) != len(want):
            Fault("chain %d: editconf read %d atoms of %d" % (c, len(got), len(want)))
            continue
        for g, w in zip(got, want):
            if g[:3] != w[:3] or any(abs(g[k] - w[k]) > 0.0006 for k in (3, 4, 5)):
                Fault("chain %d: editconf read %s for %s" % (c, g, w))


def CheckGrompp(chains, work):
    checked = 0
    for c, chain in enumerate(chains):
        if not chain.get("amino"):
            continue
        checked += 1
        blocks = chain["blocks"]
        atoms = []
        for a in chain["atoms"]:
            p = Parsed(a)
            if p[2] == "OE":
                continue
            block = blocks[p[0] - 1]
            # The bridges are left to pdb2gmx to find, from cysteines.
            name = "CYS" if block in ("CYS1", "CYS2") else block
            atoms.append(a[:6] + ("%-5s" % name) + a[11:])
        d = os.path.join(work, "g%d" % c)
        os.mkdir(d)
        WriteG96(os.path.join(d, "in.g96"), chain["title"], atoms)
        if Run(["gmx", "-quiet", "pdb2gmx", "-f", "in.g96", "-o", "conf.gro", "-p", "topol.top", "-ff", "gromos43a1",
                "-water", "none"], d) is None:
            continue
        with open(os.path.join(d, "em.mdp"), "w") as f:
            f.write("integrator=steep\nnsteps=0\ncutoff-scheme=Verlet\n")
        Run(["gmx", "-quiet", "editconf", "-f", "conf.gro", "-o", "box.gro", "-d", "1.0"], d)
        # GROMACS warns about every GROMOS force field it is given; that
        # warning is the only one allowed.
        out = Run(["gmx", "-quiet", "grompp", "-f", "em.mdp", "-c", "box.gro", "-p", "topol.top", "-pp", "all.top",
                   "-o", "em.tpr", "-maxwarn", "1"], d)
        if out is None:
            continue
        for warning in out.split("\nWARNING")[1:]:
            if "GROMOS force fields" not in warning.split("\n\n")[0]:
                Fault("chain %d: grompp warns%s" % (c, warning.split("\n\n")[0]))
        residues, names, ssbonds, sec = {}, {}, set(), None
        for line in open(os.path.join(d, "all.top")):
            line = line.split(";")[0].strip()
            if not line:
                continue
            if line.startswith("["):
                sec = line.strip("[] ")
                continue
            v = line.split()
            if sec == "atoms":
                residues[int(v[2])] = v[3]
                names[int(v[0])] = (int(v[2]), v[4])
            elif sec == "bonds":
                a, b = names[int(v[0])], names[int(v[1])]
                if a[1] == "SG" and b[1] == "SG":
                    ssbonds.add(tuple(sorted((a[0], b[0]))))
        want = ["CYS" if b in ("CYS1", "CYS2") else b for b in blocks]
        got = [residues[k] for k in sorted(residues)]
        if got != want:
            Fault("chain %d: GROMACS built %s for the job's %s" % (c, got, want))
        if ssbonds != set(tuple(sorted(p)) for p in chain.get("bridges", [])):
            Fault("chain %d: GROMACS bridges %s, the job's %s" % (c, sorted(ssbonds), chain.get("bridges")))
        # Heavy atoms stay where the job put them.
        gro = {(r, n): (x, y, z) for r, _, n, x, y, z in ReadGro(os.path.join(d, "conf.gro"))}
        for a in atoms:
            p = Parsed(a)
            key = (p[0], "O1" if p[2] == "O" and p[0] == len(blocks) else p[2])
            if key not in gro:
                Fault("chain %d: GROMACS has no atom %s %s" % (c, key, p[1]))
            elif any(abs(gro[key][k] - p[3 + k]) > 0.0006 for k in range(3)):
                Fault("chain %d: atom %s moved to %s from %s" % (c, key, gro[key], p[3:]))
    if checked == 0:
        Fault("no amino-acid chain in the job")


def main():
    job, mode = sys.argv[1], sys.argv[2]
    chains = Chains(job)
    if not chains:
        Fault("no chain in the job")
    with tempfile.TemporaryDirectory() as work:
        if mode == "editconf":
            CheckEditconf(chains, work)
        else:
            CheckGrompp(chains, work)
    print("chains: %d" % len(chains))
    print("%d faults" % len(faults))


main()
