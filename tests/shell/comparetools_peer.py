#!/usr/bin/python3
"""Peer values for the Tools comparisons.
  perturb IN OUT SEED   writes IN with every atom moved by a little noise and the
                        names of the symmetric side-chain atoms exchanged in
                        every other such residue
  rms A B               all-atom RMS of the standard residues of A against B
                        (Biopython SVDSuperimposer, before fitting), with each
                        residue's symmetric atoms paired the better way
  symop PDB OP COPY     RMS between COPY's atoms and PDB's atoms moved by OP in
                        fractional coordinates of PDB's cell (gemmi), the copy
                        taken at the whole-cell translation that fits best"""
import sys

import numpy as np

# Side-chain atoms that may be named either way round.
SYMMETRIC = {
    "ASP": [("OD1", "OD2")],
    "GLU": [("OE1", "OE2")],
    "PHE": [("CD1", "CD2"), ("CE1", "CE2")],
    "TYR": [("CD1", "CD2"), ("CE1", "CE2")],
    "ARG": [("NH1", "NH2")],
    "VAL": [("CG1", "CG2")],
}


def perturb(src, dst, seed):
    rng = np.random.default_rng(int(seed))
    seen = {}
    out = []
    for line in open(src):
        if line.startswith(("ATOM", "HETATM")):
            name = line[12:16].strip()
            res = line[17:20]
            key = (line[21], line[22:27])
            if res in SYMMETRIC:
                n = seen.setdefault(key, len(seen))
                if n % 2 == 0:
                    for a, b in SYMMETRIC[res]:
                        if name in (a, b):
                            other = b if name == a else a
                            line = line[:12] + (" %-3s" % other) + line[16:]
            x, y, z = (float(line[30 + 8 * i:38 + 8 * i]) + rng.normal(0, 0.3) for i in range(3))
            line = line[:30] + "%8.3f%8.3f%8.3f" % (x, y, z) + line[54:]
        out.append(line)
    open(dst, "w").writelines(out)


def residues(path):
    from Bio.PDB import PDBParser
    s = PDBParser(QUIET=True).get_structure("s", path)
    return [r for r in s[0].get_residues() if r.id[0] == " "]


def rms(path_a, path_b):
    from Bio.SVDSuperimposer import SVDSuperimposer
    xa, xb = [], []
    for ra, rb in zip(residues(path_a), residues(path_b)):
        names = [a.get_id() for a in ra if a.get_id() != "OXT"]
        plain = {n: n for n in names}
        swapped = dict(plain)
        for a, b in SYMMETRIC.get(ra.get_resname(), []):
            swapped[a], swapped[b] = b, a

        def side(mapping):
            return sum(float(np.sum((ra[mapping[n]].coord - rb[n].coord) ** 2))
                       for n in names if n not in ("N", "CA", "C", "O"))
        best = swapped if side(swapped) < side(plain) else plain
        for n in names:
            xa.append(ra[best[n]].coord)
            xb.append(rb[n].coord)
    sup = SVDSuperimposer()
    sup.set(np.array(xa, dtype=float), np.array(xb, dtype=float))
    print("%d %.9f" % (len(xa), sup.get_init_rms()))


def symop(path, op, copy):
    import gemmi
    st = gemmi.read_structure(path)
    cell = st.cell
    o = gemmi.Op(op)
    frac = {}
    for r in st[0][0]:
        if r.het_flag == "H":
            continue
        for a in r:
            f = cell.fractionalize(a.pos)
            frac[(str(r.seqid.num), a.name)] = np.array(o.apply_to_xyz([f.x, f.y, f.z]))
    keys, ours = [], []
    for line in open(copy):
        w = line.split()
        if len(w) == 5 and (w[0], w[1]) in frac:
            keys.append((w[0], w[1]))
            ours.append([float(v) for v in w[2:]])
    ours = np.array(ours)
    best = 1e9
    for i in (-1, 0, 1):
        for j in (-1, 0, 1):
            for k in (-1, 0, 1):
                xyz = np.array([cell.orthogonalize(gemmi.Fractional(*(frac[key] + [i, j, k]))).tolist()
                                for key in keys])
                best = min(best, float(np.sqrt(((xyz - ours) ** 2).sum(axis=1).mean())))
    print("%d %.9f" % (len(keys), best))


if __name__ == "__main__":
    {"perturb": perturb, "rms": rms, "symop": symop}[sys.argv[1]](*sys.argv[2:])
